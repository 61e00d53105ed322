// Start-up and shut-down of ЖУКЛОНЫ!!!: the command line, one application, one main window,
// the message loop.
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/command_line.h"
#include "app/shell.h"
#include "app/start_failure.h"
#include "app/start_folder.h"
#include "ui/Unit1.h"
#include "ui/icon.h"

int main(int argc, char** argv) {
  QCoreApplication::setApplicationName(QStringLiteral("zhuklony"));
  QCoreApplication::setApplicationVersion(QStringLiteral(ZHUKLONY_VERSION));
  QGuiApplication::setDesktopFileName(QStringLiteral(ZHUKLONY_APP_ID));
  if (const std::optional<int> exitCode = command_line::answer(argc, argv)) return *exitCode;
  start_folder::choose();

  // Qt alone chooses where the window opens, and takes its own options (-platform, -display,
  // -style, ...) out of the command line.
  start_failure::watch();
  vcl::TApplication application(argc, argv);
  start_failure::qtStarted();

  application.SetIcon(ui::icon());
  const int exitCode = RunApplication(Form1);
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
