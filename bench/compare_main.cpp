// bench_compare [--smoke] baseline.json results.json...
// Exit status 0 when every goal is met, 1 when one is missed, 2 when the files are broken
// or a benchmark the baseline names did not run. --smoke checks everything but the goals.
#include <cstring>
#include <iostream>

#include "compare.h"

int main(int argc, char** argv) {
  int first = 1;
  bool goals = true;
  if (argc > 1 && std::strcmp(argv[1], "--smoke") == 0) {
    goals = false;
    ++first;
  }
  if (argc - first < 2) {
    std::cerr << "usage: bench_compare [--smoke] baseline.json results.json...\n";
    return benchcompare::kBroken;
  }
  const std::vector<std::string> results(argv + first + 1, argv + argc);
  return benchcompare::Compare(argv[first], results, goals, std::cout, std::cerr);
}
