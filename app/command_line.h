// The program's command line, in Russian as the game speaks: --help, --help-all (with Qt's
// own options), --version. It is judged before Qt starts, so that its answers need no display
// and a wrong option never waits on one.
#pragma once

#include <optional>

namespace command_line {

// --help, --help-all and --version are answered on standard output (exit code 0); a wrong
// option or a stray argument gets one line on standard error (exit code 2). Nothing when the
// game should start: Qt then takes its own options out of the arguments.
std::optional<int> answer(int argc, char** argv);

}  // namespace command_line
