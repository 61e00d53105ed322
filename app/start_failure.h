// Qt's start, watched. Qt alone chooses the platform and the display; when it can open none
// it ends the program with a fatal error, which the watch turns into one line naming what Qt
// tried, from what Qt said, and exit code 1, once the command line has had its answer.
// Anything else Qt says while it starts reaches standard error as Qt writes it.
#pragma once

namespace start_failure {

// Before the application object: Qt's messages are kept until it has started.
void watch(int& argc, char** argv);

// After it: what Qt said goes on to Qt's own handler.
void qtStarted();

}  // namespace start_failure
