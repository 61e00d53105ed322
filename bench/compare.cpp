#include "compare.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

#include "json.h"

namespace benchcompare {
namespace {

double toNanoseconds(double value, const std::string& unit) {
  if (unit == "us") return value * 1e3;
  if (unit == "ms") return value * 1e6;
  if (unit == "s") return value * 1e9;
  return value;
}

double median(std::vector<double> values) {
  std::ranges::sort(values);
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string format(const char* pattern, double a) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, a);
  return text;
}

// Every repetition's time of every benchmark that ran, by name. Aggregates are recomputed
// here, so results with or without them read the same.
bool readResults(const std::string& path, std::map<std::string, std::vector<double>>& times,
                 std::ostream& err) {
  const std::optional<benchjson::Value> doc = benchjson::readFile(path);
  const benchjson::Value* list = doc ? doc->at("benchmarks") : nullptr;
  if (list == nullptr || list->array() == nullptr) {
    err << "bench_compare: " << path << " is missing, empty or not benchmark results\n";
    return false;
  }
  for (const benchjson::Value& b : *list->array()) {
    const benchjson::Value* type = b.at("run_type");
    if (type != nullptr && type->string() != nullptr && *type->string() != "iteration") continue;
    if (b.at("error_occurred") != nullptr) continue;  // a benchmark that skipped did not run
    const benchjson::Value* name = b.at("run_name") ? b.at("run_name") : b.at("name");
    const benchjson::Value* time = b.at("cpu_time");
    const benchjson::Value* unit = b.at("time_unit");
    if (name == nullptr || !name->string() || time == nullptr || !time->number()) {
      err << "bench_compare: " << path << " has an entry without a name or time\n";
      return false;
    }
    const std::string u = unit != nullptr && unit->string() ? *unit->string() : "ns";
    times[*name->string()].push_back(toNanoseconds(*time->number(), u));
  }
  return true;
}

}  // namespace

Status Compare(const std::string& baselinePath, const std::vector<std::string>& resultPaths,
               bool goals, std::ostream& out, std::ostream& err) {
  const std::optional<benchjson::Value> baseline = benchjson::readFile(baselinePath);
  const benchjson::Value* entries = baseline ? baseline->at("benchmarks") : nullptr;
  if (entries == nullptr || entries->array() == nullptr || entries->array()->empty()) {
    err << "bench_compare: " << baselinePath << " is missing, empty or has no benchmarks\n";
    return kBroken;
  }
  if (resultPaths.empty()) {
    err << "bench_compare: no result files\n";
    return kBroken;
  }
  std::map<std::string, std::vector<double>> times;
  for (const std::string& path : resultPaths) {
    if (!readResults(path, times, err)) return kBroken;
  }
  const auto ran = [&](const std::string& name) -> std::optional<double> {
    auto it = times.find(name);
    if (it == times.end() || it->second.empty()) return std::nullopt;
    return median(it->second);
  };

  Status status = kMet;
  char line[256];
  std::snprintf(line, sizeof line, "%-26s %12s  %-24s %12s %8s %8s\n", "benchmark", "median ns",
                "floor", "floor ns", "ratio", "goal");
  out << line;
  for (const benchjson::Value& entry : *entries->array()) {
    const benchjson::Value* name = entry.at("name");
    if (name == nullptr || name->string() == nullptr) {
      err << "bench_compare: a baseline entry has no name\n";
      return kBroken;
    }
    const std::optional<double> now = ran(*name->string());
    if (!now) {
      err << "bench_compare: " << *name->string() << " did not run\n";
      status = kBroken;
      continue;
    }
    std::string floorName = "-";
    std::string floorText = "";
    std::string ratioText;
    std::string goalText;
    bool over = false;
    if (const benchjson::Value* f = entry.at("floor"); f != nullptr && f->string() != nullptr) {
      floorName = *f->string();
      const std::optional<double> floor = ran(floorName);
      const benchjson::Value* goal = entry.at("goal_ratio");
      if (!floor || *floor <= 0) {
        err << "bench_compare: floor " << floorName << " did not run\n";
        status = kBroken;
        continue;
      }
      if (goal == nullptr || goal->number() == nullptr) {
        err << "bench_compare: " << *name->string() << " has a floor but no goal_ratio\n";
        return kBroken;
      }
      floorText = format("%.1f", *floor);
      ratioText = format("%.2f", *now / *floor);
      goalText = format("%.2f", *goal->number());
      over = *now / *floor > *goal->number();
    } else if (const benchjson::Value* rate = entry.at("at_least_per_second");
               rate != nullptr && rate->number() != nullptr) {
      ratioText = format("%.3g/s", 1e9 / *now);
      goalText = format(">=%.3g/s", *rate->number());
      over = 1e9 / *now < *rate->number();
    } else {
      err << "bench_compare: " << *name->string() << " has neither a floor nor a rate\n";
      return kBroken;
    }
    if (goals && over && status == kMet) status = kOverGoal;
    std::snprintf(line, sizeof line, "%-26s %12.1f  %-24s %12s %8s %8s%s\n",
                  name->string()->c_str(), *now, floorName.c_str(), floorText.c_str(),
                  ratioText.c_str(), goalText.c_str(), over ? "  OVER GOAL" : "");
    out << line;
  }
  return status;
}

}  // namespace benchcompare
