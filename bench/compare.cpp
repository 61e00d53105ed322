// Compares Google Benchmark JSON results with bench/baseline.json: prints each
// benchmark's time against its recorded baseline and fails when one is over its goal.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <cstdio>
#include <cstdlib>

namespace {

QJsonObject readJson(const char* path) {
  QFile file(QString::fromLocal8Bit(path));
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "bench_compare: cannot read %s\n", path);
    std::exit(2);
  }
  return QJsonDocument::fromJson(file.readAll()).object();
}

double toNanoseconds(double value, const QString& unit) {
  if (unit == "us") return value * 1e3;
  if (unit == "ms") return value * 1e6;
  if (unit == "s") return value * 1e9;
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_compare baseline.json results.json...\n");
    return 2;
  }
  QMap<QString, double> measured;
  for (int i = 2; i < argc; ++i) {
    for (const QJsonValue& v : readJson(argv[i])["benchmarks"].toArray()) {
      const QJsonObject b = v.toObject();
      measured[b["name"].toString()] =
          toNanoseconds(b["real_time"].toDouble(), b["time_unit"].toString());
    }
  }
  int over = 0;
  std::printf("%-28s %14s %14s %8s %14s\n", "benchmark", "now ns", "baseline ns", "ratio",
              "goal ns");
  for (const QJsonValue& v : readJson(argv[1])["benchmarks"].toArray()) {
    const QJsonObject b = v.toObject();
    const QString name = b["name"].toString();
    const double baseline = b["baseline_ns"].toDouble();
    const double goal = b["goal_ns"].toDouble();
    if (!measured.contains(name)) {
      std::printf("%-28s %14s\n", qPrintable(name), "missing");
      ++over;
      continue;
    }
    const double now = measured[name];
    const bool tooSlow = now > goal;
    over += tooSlow ? 1 : 0;
    std::printf("%-28s %14.0f %14.0f %8.2f %14.0f%s\n", qPrintable(name), now, baseline,
                now / baseline, goal, tooSlow ? "  OVER GOAL" : "");
  }
  return over == 0 ? 0 : 1;
}
