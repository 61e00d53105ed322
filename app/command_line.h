// The program's command line, in Russian as the game speaks: --help, --help-all (with Qt's
// own options), --version. Qt has already taken its own options (-platform, -style, ...)
// out of the arguments when this reads them.
#pragma once

#include <optional>

namespace command_line {

// Answers --help, --help-all and --version on standard output and ends the program with 0.
// A wrong argument gets one line on standard error and the exit code 2, returned here.
// Nothing when the game should start.
std::optional<int> handle();

}  // namespace command_line
