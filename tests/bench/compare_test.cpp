// The comparison must never pass quietly on results that are not there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "bench/compare.h"

namespace fs = std::filesystem;

namespace {

// Two kinds of goal: BM_Work is measured as a ratio to BM_Floor, BM_Fast as a rate of its own that
// needs no floor.
constexpr const char* kBaseline = R"({"benchmarks": [
  {"name": "BM_Work", "floor": "BM_Floor", "goal_ratio": 2.0},
  {"name": "BM_Fast", "at_least_per_second": 1e7}]})";

// Google Benchmark's layout, with repetitions and its own aggregates.
std::string results(double work, double floor, double fast = 50) {
  std::ostringstream s;
  s << R"({"context": {}, "benchmarks": [)";
  // For work = 190 the samples are 190, 19000 and 190: the median is 190, while their mean of 6460
  // would break the goal.
  for (double w : {work, work * 100, work}) {  // one wild repetition: the median ignores it
    s << R"({"name": "BM_Work", "run_name": "BM_Work", "run_type": "iteration", "cpu_time": )" << w
      << R"(, "time_unit": "ns"},)";
  }
  // If this row were counted as a fourth sample, the middle two would be 190 and 19000, averaging
  // 9595, so a met goal also shows that aggregates are left out.
  s << R"({"name": "BM_Work_mean", "run_name": "BM_Work", "run_type": "aggregate",
           "aggregate_name": "mean", "cpu_time": 1e9, "time_unit": "ns"},)";
  // Written in microseconds on purpose: a floor of 100 becomes 0.1 us, and without unit conversion
  // 190 would look like 1900 times the floor.
  s << R"({"name": "BM_Floor", "run_type": "iteration", "cpu_time": )" << floor / 1000
    << R"(, "time_unit": "us"},)";
  s << R"({"name": "BM_Fast", "run_type": "iteration", "cpu_time": )" << fast
    << R"(, "time_unit": "ns"}]})";
  return s.str();
}

class CompareTest : public ::testing::Test {
 protected:
  // The process id keeps test processes that run at the same time out of each other's directory.
  CompareTest() : dir_(fs::temp_directory_path() / ("compare-test-" + std::to_string(getpid()))) {
    fs::create_directories(dir_);
  }
  ~CompareTest() override { fs::remove_all(dir_); }

  // The temporary stream closes at the end of its statement, so the text is written out before the
  // path is returned. Reusing a name replaces the earlier content.
  std::string file(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name) << text;
    return (dir_ / name).string();
  }
  benchcompare::Status run(const std::string& baseline, const std::vector<std::string>& results,
                           bool goals = true) {
    // Both streams are emptied first, so what a test reads from them belongs to the latest call
    // alone.
    out_.str("");
    err_.str("");
    return benchcompare::Compare(baseline, results, goals, out_, err_);
  }

  fs::path dir_;
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(CompareTest, RatiosToTheFloorOfTheSameRunDecide) {
  const std::string baseline = file("baseline.json", kBaseline);
  // 190 ns over 0.1 us is 1.90, under the goal of 2.0; the next run gives 2.10 and is over it.
  EXPECT_EQ(run(baseline, {file("met.json", results(190, 100))}), benchcompare::kMet) << err_.str();
  EXPECT_NE(out_.str().find("1.90"), std::string::npos) << out_.str();
  EXPECT_EQ(run(baseline, {file("slow.json", results(210, 100))}), benchcompare::kOverGoal);
  EXPECT_NE(out_.str().find("OVER GOAL"), std::string::npos);
  // The ratio is still 1.90 here, so the rate alone must fail: 120 ns each is about 8.3 million
  // per second, short of 1e7.
  EXPECT_EQ(run(baseline, {file("rate.json", results(190, 100, 120))}), benchcompare::kOverGoal);
  // The smoke form reports but does not judge.
  EXPECT_EQ(run(baseline, {file("slow.json", results(210, 100))}, false), benchcompare::kMet);
}

// Wakeups of a window that sleeps may be zero: such a goal is a margin over the floor.
TEST_F(CompareTest, MarginOverAFloorThatMayBeZero) {
  const std::string baseline = file("margin.json", R"({"benchmarks": [
      {"name": "BM_Work", "figure": "wakeups", "floor": "BM_Floor", "goal_above": 2}]})");
  // Both entries have the same cpu_time, so only the wakeups figure named in the baseline can
  // decide the verdict.
  const auto counts = [](double work, double floor) {
    std::ostringstream s;
    s << R"({"benchmarks": [{"name": "BM_Work", "cpu_time": 1, "wakeups": )" << work
      << R"(}, {"name": "BM_Floor", "cpu_time": 1, "wakeups": )" << floor << "}]}";
    return s.str();
  };
  // The margin is inclusive: 9 over 7 is exactly 2 and passes, 9.5 is 2.5 above and fails. With a
  // floor of 0 a ratio would have to divide by zero, while the margin still tells 2 from 3.
  const struct {
    double work, floor;
    benchcompare::Status expected;
  } cases[] = {
      {9, 7, benchcompare::kMet}, {9.5, 7, benchcompare::kOverGoal},
      {2, 0, benchcompare::kMet}, {3, 0, benchcompare::kOverGoal},
      {0, 0, benchcompare::kMet},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(baseline, {file("counts.json", counts(c.work, c.floor))}), c.expected)
        << c.work << " over " << c.floor << "\n"
        << out_.str() << err_.str();
  }
  // The floor must still have run.
  const std::string alone = R"({"benchmarks": [{"name": "BM_Work", "cpu_time": 1, "wakeups": 1}]})";
  // A missing floor must not be read as 0: one wakeup would then lie within the margin and pass.
  EXPECT_EQ(run(baseline, {file("alone.json", alone)}), benchcompare::kBroken);
}

TEST_F(CompareTest, BrokenOrIncompleteInputFails) {
  const std::string good = file("good.json", results(190, 100));
  const std::string baseline = file("baseline.json", kBaseline);
  struct Case {
    const char* what;
    std::string baseline;
    std::vector<std::string> results;
  };
  const std::string noFloor = R"({"benchmarks": [{"name": "BM_Work", "cpu_time": 5},
                                                  {"name": "BM_Fast", "cpu_time": 5}]})";
  // A skipped benchmark still has an entry, with a time of 0, which must not be taken for a very
  // fast result.
  const std::string skipped = R"({"benchmarks": [{"name": "BM_Work", "cpu_time": 5},
      {"name": "BM_Floor", "cpu_time": 5},
      {"name": "BM_Fast", "error_occurred": true, "cpu_time": 0}]})";
  // Each case spoils one side and keeps the other usable, so the failure has a single cause. In
  // "missing results" a good file stands beside the absent one and must not make up for it.
  const Case cases[] = {
      {"missing baseline", (dir_ / "nothing.json").string(), {good}},
      {"empty baseline", file("empty.json", ""), {good}},
      {"unparseable baseline", file("cut.json", std::string(kBaseline).substr(0, 40)), {good}},
      {"baseline without benchmarks", file("none.json", R"({"benchmarks": []})"), {good}},
      {"no result files", baseline, {}},
      {"missing results", baseline, {good, (dir_ / "absent.json").string()}},
      {"empty results", baseline, {file("empty-results.json", "")}},
      {"unparseable results", baseline, {file("garbage.json", "{\"benchmarks\": [1,")}},
      {"trailing garbage", baseline, {file("trailing.json", results(190, 100) + "x")}},
      {"floor did not run", baseline, {file("no-floor.json", noFloor)}},
      {"benchmark skipped", baseline, {file("skipped.json", skipped)}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.baseline, c.results), benchcompare::kBroken) << c.what;
    // Turning the goals off waives only the judgement, not the need for complete input. The error
    // text checked next comes from this second call, because run clears the streams.
    EXPECT_EQ(run(c.baseline, c.results, false), benchcompare::kBroken) << c.what << " (smoke)";
    EXPECT_FALSE(err_.str().empty()) << c.what;
  }
}

}  // namespace
