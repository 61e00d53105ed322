// Compares Google Benchmark results with bench/baseline.json, where every goal is a ratio to
// a floor benchmark of the same run (absolute times differ too much between machines), plus
// a few absolute rates. Standard library only.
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

// Prints one line per goal to out, problems to err. With goals false only checks that the
// files are sound and that every benchmark the baseline names ran (the smoke form).
Status Compare(const std::string& baselinePath, const std::vector<std::string>& resultPaths,
               bool goals, std::ostream& out, std::ostream& err);

}  // namespace benchcompare
