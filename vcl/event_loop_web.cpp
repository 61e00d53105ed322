#include <emscripten/emscripten.h>

#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "vcl/event_loop.h"

namespace vcl::event_loop {

void Run() {
  QApplication::exec();
}

void End(int exitCode) {
  // Once the handler that ended the loop has returned (it may run inside a menu's blocking
  // exec()), as a returning exec() would be followed by main's end.
  QTimer::singleShot(0, [exitCode] {
    std::fflush(nullptr);
    emscripten_force_exit(exitCode);
  });
}

}  // namespace vcl::event_loop
