// Whether the display the program is about to use can be opened. Qt ends the program with
// abort() when its platform finds no display, before any code of ours could report it;
// asked first, the program names the display it could not open and ends with exit code 1.
#pragma once

#include <string>
#include <vector>

namespace display {

// The platforms Qt will try, in its order: the -platform argument, else QT_QPA_PLATFORM,
// else the desktop session's kind, else xcb. Each entry is "name" or "name:options".
std::vector<std::string> platformsToTry(int argc, const char* const* argv);

// Empty when one of those platforms can connect to its display, or needs none (offscreen,
// vnc, ...); otherwise one line, without the program's name, that says what could not be
// opened.
std::string unreachable(int argc, const char* const* argv);

}  // namespace display
