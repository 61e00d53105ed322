/*
 * Blocks in Qt's loop until told to exit.
 */
#include "vcl/event_loop.h"

#include <QApplication>

namespace vcl::event_loop {

void Run() {
  QApplication::exec();
}

void End(int exitCode) {
  // Returns at once; exec() returns only after the running handler.
  QCoreApplication::exit(exitCode);
}

}  // namespace vcl::event_loop
