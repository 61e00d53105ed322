// The program's command line, in Russian as the game speaks: --help, --help-all (with Qt's
// own options), --version. The game judges only what Qt leaves once Qt has had all of its
// options; where it may not have had them (a platform leaves another's, a start failed),
// a run of the program's own judges.
#pragma once

#include <optional>

namespace command_line {

// In that run (its first argument, which only the program puts there, says so): the exit
// code. Nothing in any other run.
std::optional<int> answerIfOwnRun(int& argc, char** argv);

// After Qt has started, with what it left of the arguments: --help, --help-all and --version
// are answered on standard output and end the program with 0; a wrong argument gets one line
// on standard error and the exit code 2, returned here. Nothing when the game should start.
std::optional<int> handle(int argc, char** argv);

// What Qt left of the arguments, answered in that run: its exit code when it answered,
// nothing when there was nothing to answer.
std::optional<int> answerInOwnRun(int argc, char** argv);

}  // namespace command_line
