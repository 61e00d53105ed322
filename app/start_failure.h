// Qt's start, watched. Qt alone chooses the platform and the display, and its messages reach
// its own handler as it makes them. When it can open no platform it ends the program with a
// fatal error: in its place comes one line naming what Qt tried, from what Qt said, and the
// exit code 1. Any other fatal error ends the program as Qt ends it.
#pragma once

namespace start_failure {

// Before the application object.
void watch();

// After it: nothing is watched any more.
void qtStarted();

}  // namespace start_failure
