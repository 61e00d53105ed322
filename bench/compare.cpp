#include "compare.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <optional>

namespace benchcompare {
namespace {

using nlohmann::json;

// The whole file as one JSON document, or nothing when it is missing, empty or not JSON.
std::optional<json> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  json doc = json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return std::nullopt;
  return doc;
}

const json* member(const json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

std::optional<std::string> text(const json& object, const char* key) {
  const json* v = member(object, key);
  if (v == nullptr || !v->is_string()) return std::nullopt;
  return v->get<std::string>();
}

std::optional<double> number(const json& object, const char* key) {
  const json* v = member(object, key);
  if (v == nullptr || !v->is_number()) return std::nullopt;
  return v->get<double>();
}

double toNanoseconds(double value, const std::string& unit) {
  if (unit == "us") return value * 1e3;
  if (unit == "ms") return value * 1e6;
  if (unit == "s") return value * 1e9;
  return value;
}

double median(std::vector<double> values) {
  std::ranges::sort(values);
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[(n / 2) - 1] + values[n / 2]) / 2;
}

std::string format(const char* pattern, double a) {
  char line[64];
  std::snprintf(line, sizeof line, pattern, a);
  return line;
}

// A figure's value in one repetition: the times (cpu_time, real_time) in nanoseconds,
// anything else (a counter such as peak memory) as written.
std::optional<double> figureOf(const json& run, const std::string& figure) {
  const std::optional<double> value = number(run, figure.c_str());
  if (!value) return std::nullopt;
  if (figure != "cpu_time" && figure != "real_time") return value;
  return toNanoseconds(*value, text(run, "time_unit").value_or("ns"));
}

// Every repetition of every benchmark that ran, by name.
using Runs = std::map<std::string, std::vector<json>>;

// Reads one file's runs into runs. Aggregates are recomputed here, so results with or
// without them read the same.
bool readResults(const std::string& path, Runs& runs, std::ostream& err) {
  const std::optional<json> doc = readFile(path);
  const json* list = doc ? member(*doc, "benchmarks") : nullptr;
  if (list == nullptr || !list->is_array()) {
    err << "bench_compare: " << path << " is missing, empty or not benchmark results\n";
    return false;
  }
  for (const json& b : *list) {
    const std::optional<std::string> type = text(b, "run_type");
    if (type && *type != "iteration") continue;
    if (member(b, "error_occurred") != nullptr) continue;  // a benchmark that skipped did not run
    const std::optional<std::string> name =
        text(b, "run_name") ? text(b, "run_name") : text(b, "name");
    if (!name || !number(b, "cpu_time")) {
      err << "bench_compare: " << path << " has an entry without a name or time\n";
      return false;
    }
    runs[*name].push_back(b);
  }
  return true;
}

struct Figures {
  double median = 0, low = 0, high = 0;
};

bool isTime(const std::string& figure) {
  return figure == "cpu_time" || figure == "real_time";
}

// The median and the range of a figure over the repetitions that have it.
std::optional<Figures> ran(const Runs& runs, const std::string& name, const std::string& figure) {
  const auto it = runs.find(name);
  if (it == runs.end()) return std::nullopt;
  std::vector<double> values;
  for (const json& run : it->second) {
    if (const std::optional<double> v = figureOf(run, figure)) values.push_back(*v);
  }
  if (values.empty()) return std::nullopt;
  return Figures{.median = median(values),
                 .low = *std::ranges::min_element(values),
                 .high = *std::ranges::max_element(values)};
}

// Times in a unit that fits them, other figures as they are.
std::string shown(const Figures& f, bool time) {
  if (!time) return format("%.2f", f.median) + format(" (%.2f", f.low) + format("-%.2f)", f.high);
  double scale = 1;
  const char* unit = " ns";
  if (f.median >= 1e7) {
    scale = 1e6;
    unit = " ms";
  } else if (f.median >= 1e4) {
    scale = 1e3;
    unit = " us";
  }
  return format("%.1f", f.median / scale) + unit + format(" (%.1f", f.low / scale) +
         format("-%.1f)", f.high / scale);
}

// What a line of the table shows beside the figure: its floor, how it compares, the goal,
// and whether it missed the goal.
struct Row {
  std::string floorName = "-";
  std::string floorText = {};
  std::string ratioText = {};
  std::string goalText = {};
  bool over = false;
};

// What an entry's check came to: its row, or a problem already written to err, after which
// the other entries are still checked (something did not run) or not (the baseline is wrong).
struct Judged {
  std::optional<Row> row = std::nullopt;
  bool stop = false;
};

Judged againstFloor(const json& entry, const std::string& floorName, const std::string& label,
                    const Figures& now, const std::string& figure, const Runs& runs,
                    std::ostream& err) {
  const std::optional<Figures> floor = ran(runs, floorName, figure);
  const std::optional<double> goal = number(entry, "goal_ratio");
  // A figure that may be zero (wakeups of a window that sleeps) is judged by how much it
  // exceeds its floor instead.
  const std::optional<double> above = number(entry, "goal_above");
  const bool reportOnly = member(entry, "report_only") != nullptr;
  if (!floor || (goal && floor->median <= 0)) {
    err << "bench_compare: floor " << floorName << " did not run\n";
    return {};
  }
  if (!goal && !above && !reportOnly) {
    err << "bench_compare: " << label << " has a floor but no goal_ratio or goal_above\n";
    return {.stop = true};
  }
  Row row{.floorName = floorName, .floorText = shown(*floor, isTime(figure))};
  if (above) {
    const double excess = now.median - floor->median;
    row.ratioText = format("%+.2f", excess);
    row.goalText = format("<=%+.2f", *above);
    row.over = excess > *above;
  } else {
    const double ratio =
        floor->median > 0 ? now.median / floor->median : std::numeric_limits<double>::infinity();
    row.ratioText = format("%.2f", ratio);
    row.goalText = goal ? format("<=%.2f", *goal) : "(shown)";
    row.over = goal && ratio > *goal;
  }
  return {.row = row};
}

Judged judge(const json& entry, const std::string& label, const Figures& now,
             const std::string& figure, const Runs& runs, std::ostream& err) {
  if (const std::optional<std::string> floorName = text(entry, "floor")) {
    return againstFloor(entry, *floorName, label, now, figure, runs, err);
  }
  if (const std::optional<double> rate = number(entry, "at_least_per_second")) {
    return {.row = Row{.ratioText = format("%.3g/s", 1e9 / now.median),
                       .goalText = format(">=%.3g/s", *rate),
                       .over = 1e9 / now.median < *rate}};
  }
  err << "bench_compare: " << label << " has neither a floor nor a rate\n";
  return {.stop = true};
}

}  // namespace

Status Compare(const std::string& baselinePath, const std::vector<std::string>& resultPaths,
               bool goals, std::ostream& out, std::ostream& err, const std::string& section) {
  const std::optional<json> baseline = readFile(baselinePath);
  const json* entries = baseline ? member(*baseline, section.c_str()) : nullptr;
  if (entries == nullptr || !entries->is_array() || entries->empty()) {
    err << "bench_compare: " << baselinePath << " is missing, empty or has no " << section << "\n";
    return kBroken;
  }
  if (resultPaths.empty()) {
    err << "bench_compare: no result files\n";
    return kBroken;
  }
  Runs runs;
  for (const std::string& path : resultPaths) {
    if (!readResults(path, runs, err)) return kBroken;
  }

  Status status = kMet;
  char line[320];
  std::snprintf(line, sizeof line, "%-34s %-30s  %-26s %-30s %8s %9s\n", "benchmark",
                "median (min-max)", "floor", "median (min-max)", "ratio", "goal");
  out << line;
  for (const json& entry : *entries) {
    const std::optional<std::string> name = text(entry, "name");
    if (!name) {
      err << "bench_compare: a baseline entry has no name\n";
      return kBroken;
    }
    const std::optional<std::string> named = text(entry, "figure");
    const std::string figure = named.value_or("cpu_time");
    const std::string label = named ? *name + " " + figure : *name;
    const std::optional<Figures> now = ran(runs, *name, figure);
    if (!now) {
      err << "bench_compare: " << label << " did not run\n";
      status = kBroken;
      continue;
    }
    const Judged judged = judge(entry, label, *now, figure, runs, err);
    if (judged.stop) return kBroken;
    if (!judged.row) {
      status = kBroken;
      continue;
    }
    const Row& row = *judged.row;
    if (goals && row.over && status == kMet) status = kOverGoal;
    std::snprintf(line, sizeof line, "%-34s %-30s  %-26s %-30s %8s %9s%s\n", label.c_str(),
                  shown(*now, isTime(figure)).c_str(), row.floorName.c_str(), row.floorText.c_str(),
                  row.ratioText.c_str(), row.goalText.c_str(), row.over ? "  OVER GOAL" : "");
    out << line;
  }
  return status;
}

}  // namespace benchcompare
