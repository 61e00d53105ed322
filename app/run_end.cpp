#include "app/run_end.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

namespace run_end {

int Finish(int exitCode) {
  // Qt's Wayland connection may deadlock as it closes: its reading thread can be told to stop
  // just after the main thread prepared a read for it, and never cancels that read, on which
  // its frame thread then waits. A busy machine hits it now and then, and the game would stay
  // on without a window. It has nothing to save, and the compositor forgets a client that is
  // gone, so on Wayland (any of Qt's wayland plugins) it ends here, its output flushed.
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    std::fflush(nullptr);
    std::_Exit(exitCode);
  }
  return exitCode;
}

}  // namespace run_end
