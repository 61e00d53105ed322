// The program's command line, in Russian as the game speaks: --help, --help-all (with Qt's
// own options), --version. The game judges only what Qt leaves once it has had all of its
// options; where it may not have had them yet (another platform's options left by the one
// that started, a start that failed), a run of the program's own judges.
#pragma once

#include <QStringList>
#include <optional>

namespace command_line {

// In the run the program started itself (its first argument says so, and only the program
// puts it there): the exit code the command line gives. Nothing in any other run.
std::optional<int> answerIfOwnRun(int& argc, char** argv);

// After Qt has started: answers --help, --help-all and --version on standard output and ends
// the program with 0. A wrong argument gets one line on standard error and the exit code 2,
// returned here. Nothing when the game should start.
std::optional<int> handle();

// What Qt left of `arguments` (the program's name first), answered in a run of the program's
// own: its exit code when it answered, nothing when there was nothing to answer.
std::optional<int> answerInOwnRun(const QStringList& arguments);

}  // namespace command_line
