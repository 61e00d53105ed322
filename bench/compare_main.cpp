// bench_compare [--smoke] [--goals LIST] baseline.json results.json...
// Exit status 0 when every goal is met, 1 when one is missed, 2 when the files are broken
// or a benchmark the baseline names did not run. --smoke checks everything but the goals.
// LIST names the baseline's list of goals: "benchmarks" (the microbenchmarks, when none is
// named) or "whole_program".
#include <cstring>
#include <iostream>
#include <string>

#include "compare.h"

int main(int argc, char** argv) {
  int first = 1;
  bool goals = true;
  std::string section = "benchmarks";
  while (first < argc) {
    if (std::strcmp(argv[first], "--smoke") == 0) {
      goals = false;
      ++first;
    } else if (std::strcmp(argv[first], "--goals") == 0 && first + 1 < argc) {
      section = argv[first + 1];
      first += 2;
    } else {
      break;
    }
  }
  if (argc - first < 2) {
    std::cerr << "usage: bench_compare [--smoke] [--goals LIST] baseline.json results.json...\n";
    return benchcompare::kBroken;
  }
  const std::vector<std::string> results(argv + first + 1, argv + argc);
  return benchcompare::Compare(argv[first], results, goals, std::cout, std::cerr, section);
}
