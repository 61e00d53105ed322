// Compares Google Benchmark results with bench/baseline.json, where every goal is a ratio to
// a floor benchmark of the same run (absolute times differ too much between machines), plus
// a few absolute rates. The microbenchmarks' goals and the whole program's (whose samples
// whole_program writes in the same format) are judged here alike.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace benchcompare {

enum Status {
  kMet = 0,
  kOverGoal = 1,  // a ratio or rate missed its goal
  kBroken = 2,    // a file missing, empty or unreadable, or a named benchmark did not run
};

// Prints one line per goal of the baseline's list `section` to out, problems to err: each
// figure's median over the repetitions with its range, the floor's, the ratio and the goal.
// An entry's "figure" names what it compares (cpu_time when it names none; real_time or a
// counter); its goal is "goal_ratio" (at most that many times the floor) or "goal_above" (at
// most the floor plus that much); an entry with "report_only" is shown and not judged. With goals
// false only checks that the files are sound and that every benchmark the list names ran (the smoke
// form).
Status Compare(const std::string& baselinePath, const std::vector<std::string>& resultPaths,
               bool goals, std::ostream& out, std::ostream& err,
               const std::string& section = "benchmarks");

}  // namespace benchcompare
