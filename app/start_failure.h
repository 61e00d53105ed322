// Qt's start, watched. Qt alone chooses the platform and the display (from -platform,
// -display, QT_QPA_PLATFORM, WAYLAND_DISPLAY, XDG_SESSION_TYPE and its fallbacks); when it
// can open none, it ends the program with a fatal error and abort(). The watch turns that
// into one line naming what Qt tried and exit code 1, once the command line has had its
// answer, which needs no display.
#pragma once

namespace start_failure {

class Watch {
 public:
  // Before the application object: what Qt and the libraries below it say while it
  // starts is held back; on Qt's fatal error it is dropped for the one line.
  Watch(int& argc, char** argv);
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;

  // After the application object: what was held back goes to standard error, as it would
  // for any Qt program. In the run that reads the command line after a failure, this
  // answers it and ends the program instead.
  void qtStarted();
};

}  // namespace start_failure
