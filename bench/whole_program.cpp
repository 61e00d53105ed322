// The whole program beside two floors, all three on one private Xvfb and started in a shuffled
// order in every round: the empty window, the same window with one line of text, and the game.
// For each start: the time until the X server maps its window (seen as a MapNotify on the root
// window, selected before the process starts) and the CPU time its threads ran until then; its
// peak resident memory after the game's deal through the pop-up menu; and, in the first rounds,
// the CPU each takes over an idle stretch side by side. Prints medians with their spread and
// the ratios, with the load average before and after, and fails when a ratio is over its goal
// in bench/baseline.json.
//
// whole_program --game PATH --floor PATH --text-floor PATH --assets DIR --baseline FILE
//               [--runs N] [--idle-runs N] [--idle SECONDS] [--shots DIR] [--smoke]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "json.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "whole_program: %s\n", why.c_str());
  std::exit(2);
}

pid_t spawn(const std::vector<std::string>& args, const fs::path& folder = {}) {
  const pid_t pid = fork();
  if (pid < 0) fail("fork failed");
  if (pid == 0) {
    if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(127);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

int runTool(const std::vector<std::string>& args) {
  int status = 0;
  waitpid(spawn(args), &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One Xvfb with a display number of its own choosing.
struct Xvfb {
  pid_t pid = -1;
  std::string display;

  Xvfb() {
    int fds[2];
    if (pipe(fds) != 0) fail("pipe failed");
    pid = fork();
    if (pid == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1024x24", "-nolisten",
             "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) fail("Xvfb did not start");
    display = ":" + number;
  }
  ~Xvfb() {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
};

// All of a process's threads' time on a CPU, in nanoseconds, from the scheduler's own count.
double cpuNanoseconds(pid_t pid) {
  double total = 0;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    std::ifstream stat(task.path() / "schedstat");
    double ns = 0;
    if (stat >> ns) total += ns;
  }
  return total;
}

double peakKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6));
  }
  fail("no VmHWM");
}

class XConnection {
 public:
  explicit XConnection(const std::string& name) : d_(XOpenDisplay(name.c_str())) {
    if (d_ == nullptr) fail("cannot open display " + name);
    XSelectInput(d_, DefaultRootWindow(d_), SubstructureNotifyMask);
    XSync(d_, False);
  }
  ~XConnection() { XCloseDisplay(d_); }

  void discardEvents() { XSync(d_, True); }

  // The next map (or unmap) of a child of the root window, waiting on the connection.
  std::optional<XEvent> next(int type, bool overrideRedirect, Clock::time_point deadline) {
    for (;;) {
      while (XPending(d_) > 0) {
        XEvent e;
        XNextEvent(d_, &e);
        if (e.type != type) continue;
        if (type == MapNotify && e.xmap.override_redirect != overrideRedirect) continue;
        return e;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left <= 0ms) return std::nullopt;
      pollfd p{ConnectionNumber(d_), POLLIN, 0};
      poll(&p, 1, static_cast<int>(left.count()));
    }
  }

  XWindowAttributes attributes(Window w) {
    XWindowAttributes a{};
    XGetWindowAttributes(d_, w, &a);
    return a;
  }

  // The screen's pixels in a rectangle, as RGB bytes.
  std::vector<unsigned char> shot(int x, int y, int w, int h) {
    XImage* image = XGetImage(d_, DefaultRootWindow(d_), x, y, static_cast<unsigned>(w),
                              static_cast<unsigned>(h), AllPlanes, ZPixmap);
    if (image == nullptr) fail("cannot read the screen");
    std::vector<unsigned char> rgb;
    rgb.reserve(static_cast<std::size_t>(w * h * 3));
    for (int row = 0; row < h; ++row) {
      for (int col = 0; col < w; ++col) {
        const unsigned long p = XGetPixel(image, col, row);
        rgb.push_back(static_cast<unsigned char>(p >> 16));
        rgb.push_back(static_cast<unsigned char>(p >> 8));
        rgb.push_back(static_cast<unsigned char>(p));
      }
    }
    XDestroyImage(image);
    return rgb;
  }

 private:
  ::Display* d_;
};

void savePpm(const fs::path& path, const std::vector<unsigned char>& rgb, int w, int h) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << w << " " << h << "\n255\n";
  out.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
}

struct Sample {
  double mappedMs = 0;
  double mappedCpuMs = 0;  // all threads' time on a CPU until the window was mapped
  double peakMiB = 0;
  std::optional<double> idleCpuPercent;  // only in the rounds that idle
};

struct Options {
  std::string game, floor, textFloor, assets, baseline, shots;
  int runs = 25;
  int idleRuns = 5;
  double idleSeconds = 10;
  bool smoke = false;
};

// Client area of the game: 527 pixels high under its menu bar. The pop-up menu opens on the
// empty background at (560, 480), and "Новая игра" is its second item. The floor windows lie
// to the right of the game, so the game's clicks reach the game.
constexpr int kClientHeight = 527;
constexpr int kBoardWidth = 450;

struct Started {
  pid_t pid = -1;
  Sample sample;
  XWindowAttributes window{};
};

Started start(XConnection& x, const std::string& program, const fs::path& folder) {
  x.discardEvents();
  const Clock::time_point begin = Clock::now();
  Started s;
  s.pid = spawn({program}, folder);
  const std::optional<XEvent> mapped = x.next(MapNotify, false, begin + 20s);
  if (!mapped) fail(program + ": no window was mapped");
  s.sample.mappedCpuMs = cpuNanoseconds(s.pid) / 1e6;
  s.sample.mappedMs = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
  s.window = x.attributes(mapped->xmap.window);
  std::this_thread::sleep_for(500ms);  // drawn by now
  return s;
}

// A right-click on the game's background, then Down, Down, Return: "Новая игра".
void deal(XConnection& x, const XWindowAttributes& a, const std::string& shots) {
  const int clientTop = a.y + a.height - kClientHeight;
  const std::vector<unsigned char> before = x.shot(a.x, a.y, a.width, a.height);
  x.discardEvents();
  runTool({"xdotool", "mousemove", std::to_string(a.x + 560), std::to_string(clientTop + 480),
           "click", "3"});
  if (!x.next(MapNotify, true, Clock::now() + 10s)) fail("the pop-up menu did not open");
  runTool({"xdotool", "key", "--delay", "30", "Down", "Down", "Return"});
  if (!x.next(UnmapNotify, false, Clock::now() + 10s)) fail("the menu did not close");
  std::this_thread::sleep_for(500ms);
  const std::vector<unsigned char> after = x.shot(a.x, a.y, a.width, a.height);
  bool boardChanged = false;
  for (int row = clientTop - a.y; row < a.height && !boardChanged; ++row) {
    const std::size_t at = static_cast<std::size_t>(row * a.width) * 3;
    boardChanged = std::memcmp(&before[at], &after[at], kBoardWidth * 3) != 0;
  }
  if (!boardChanged) fail("the board did not change: no deal");
  if (!shots.empty()) {
    fs::create_directories(shots);
    savePpm(fs::path(shots) / "game-before-deal.ppm", before, a.width, a.height);
    savePpm(fs::path(shots) / "game-after-deal.ppm", after, a.width, a.height);
  }
}

// The programs of a round, in the order of the table.
enum Program { kEmptyWindow, kTextWindow, kGame, kPrograms };
constexpr const char* kNames[kPrograms] = {"empty_window", "text_window", "game"};

// One round: the three programs started one after the other in the given order, the game
// dealt, then, when the round idles, all three idle side by side, so that the load of a
// shared machine weighs on them alike.
std::array<Sample, kPrograms> run(XConnection& x, const Options& options,
                                  const std::array<int, kPrograms>& order, bool idle,
                                  bool saveShots) {
  std::array<Started, kPrograms> started;
  for (const int p : order) {
    if (p == kGame) {
      started[p] = start(x, options.game, options.assets);
    } else {
      started[p] = start(x, p == kEmptyWindow ? options.floor : options.textFloor,
                         fs::temp_directory_path());
    }
  }
  deal(x, started[kGame].window, saveShots ? options.shots : std::string());

  if (idle) {
    std::array<double, kPrograms> before{};
    for (int p = 0; p < kPrograms; ++p) before[p] = cpuNanoseconds(started[p].pid);
    const Clock::time_point idleStart = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(options.idleSeconds));
    for (int p = 0; p < kPrograms; ++p) {
      const double used = cpuNanoseconds(started[p].pid) - before[p];
      const double wall =
          std::chrono::duration<double, std::nano>(Clock::now() - idleStart).count();
      started[p].sample.idleCpuPercent = 100 * used / wall;
    }
  }
  std::array<Sample, kPrograms> samples;
  for (int p = 0; p < kPrograms; ++p) {
    started[p].sample.peakMiB = peakKiB(started[p].pid) / 1024;
    samples[p] = started[p].sample;
    kill(started[p].pid, SIGKILL);
    waitpid(started[p].pid, nullptr, 0);
  }
  return samples;
}

double quantile(std::vector<double> v, double q) {
  std::ranges::sort(v);
  const double at = q * static_cast<double>(v.size() - 1);
  const std::size_t low = static_cast<std::size_t>(at);
  const std::size_t high = std::min(low + 1, v.size() - 1);
  return v[low] + (v[high] - v[low]) * (at - static_cast<double>(low));
}

double median(const std::vector<double>& v) {
  return quantile(v, 0.5);
}

// The one-minute load average, and whether it makes timings on this machine no results: a
// start that waits for a core measures the queue, not the program.
double loadAverage() {
  std::ifstream in("/proc/loadavg");
  double load = 0;
  in >> load;
  return load;
}

void reportLoad(const char* when) {
  const double load = loadAverage();
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  std::printf("load average %s: %.2f on %u cores", when, load, cores);
  if (load > cores / 2.0) {
    std::printf(" - OVER HALF THE CORES: the timings of this run are not results\n");
  } else {
    std::printf("\n");
  }
  std::fflush(stdout);
}

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc) fail("missing value after " + a);
      return argv[++i];
    };
    if (a == "--game") {
      o.game = value();
    } else if (a == "--floor") {
      o.floor = value();
    } else if (a == "--text-floor") {
      o.textFloor = value();
    } else if (a == "--assets") {
      o.assets = value();
    } else if (a == "--baseline") {
      o.baseline = value();
    } else if (a == "--shots") {
      o.shots = value();
    } else if (a == "--runs") {
      o.runs = std::stoi(value());
    } else if (a == "--idle-runs") {
      o.idleRuns = std::stoi(value());
    } else if (a == "--idle") {
      o.idleSeconds = std::stod(value());
    } else if (a == "--smoke") {
      o.smoke = true;
    } else {
      fail("unknown argument " + a);
    }
  }
  if (o.game.empty() || o.floor.empty() || o.textFloor.empty() || o.assets.empty() ||
      o.baseline.empty() || o.runs < 1 || o.idleRuns < 1) {
    fail(
        "usage: whole_program --game PATH --floor PATH --text-floor PATH --assets DIR "
        "--baseline FILE [--runs N] [--idle-runs N] [--idle SECONDS] [--shots DIR] [--smoke]");
  }
  o.idleRuns = std::min(o.idleRuns, o.runs);
  return o;
}

struct Figure {
  const char* key;  // as the baseline names it
  const char* name;
  const char* unit;
  std::function<std::optional<double>(const Sample&)> of;
};

const Figure kFigures[] = {
    {"real_time", "start to mapped, wall", "ms", [](const Sample& s) { return s.mappedMs; }},
    {"cpu_time", "start to mapped, CPU time", "ms", [](const Sample& s) { return s.mappedCpuMs; }},
    {"peak_memory_mib", "peak resident memory (VmHWM)", "MiB",
     [](const Sample& s) { return s.peakMiB; }},
    {"idle_cpu_percent", "CPU while idle after a deal", "% of a core",
     [](const Sample& s) { return s.idleCpuPercent; }},
};

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  const std::optional<benchjson::Value> baseline = benchjson::readFile(options.baseline);
  const benchjson::Value* goals = baseline ? baseline->at("whole_program") : nullptr;
  if (goals == nullptr || goals->array() == nullptr) {
    fail(options.baseline + " is missing, unreadable or has no whole_program goals");
  }

  reportLoad("at the start");
  const Xvfb xvfb;
  setenv("DISPLAY", xvfb.display.c_str(), 1);
  XConnection x(xvfb.display);

  const unsigned seed = std::random_device{}();
  std::mt19937 shuffle(seed);
  std::array<std::vector<Sample>, kPrograms> samples;
  std::array<int, kPrograms> order = {kEmptyWindow, kTextWindow, kGame};
  for (int i = 0; i < options.runs; ++i) {
    std::ranges::shuffle(order, shuffle);
    const std::array<Sample, kPrograms> round =
        run(x, options, order, i < options.idleRuns, i == 0);
    std::fprintf(stderr, "round %d:", i + 1);
    for (const int p : order) {
      const Sample& s = round[p];
      samples[p].push_back(s);
      std::fprintf(stderr, " %s %.1f ms (CPU %.1f ms) %.1f MiB", kNames[p], s.mappedMs,
                   s.mappedCpuMs, s.peakMiB);
      if (s.idleCpuPercent) std::fprintf(stderr, " idle %.2f %%", *s.idleCpuPercent);
      std::fprintf(stderr, ";");
    }
    std::fprintf(stderr, "\n");
  }

  // Median and spread of each figure of each program.
  struct Summary {
    double median = 0, low = 0, high = 0, q1 = 0, q3 = 0;
    std::size_t n = 0;
  };
  const auto summarize = [&](int program, const Figure& figure) {
    std::vector<double> v;
    for (const Sample& s : samples[program]) {
      if (const std::optional<double> value = figure.of(s)) v.push_back(*value);
    }
    Summary r;
    r.n = v.size();
    if (v.empty()) return r;
    r.median = median(v);
    r.low = *std::ranges::min_element(v);
    r.high = *std::ranges::max_element(v);
    r.q1 = quantile(v, 0.25);
    r.q3 = quantile(v, 0.75);
    return r;
  };

  std::printf(
      "%d rounds, each starting the three programs in a shuffled order (seed %u); idle %.0f s "
      "in the first %d\nmedian [interquartile range] (min-max)\n\n",
      options.runs, seed, options.idleSeconds, options.idleRuns);
  std::printf("| figure | empty window | text window | game |\n|---|---|---|---|\n");
  for (const Figure& figure : kFigures) {
    std::printf("| %s (%s) |", figure.name, figure.unit);
    for (int p = 0; p < kPrograms; ++p) {
      const Summary s = summarize(p, figure);
      std::printf(" %.2f [%.2f-%.2f] (%.2f-%.2f) |", s.median, s.q1, s.q3, s.low, s.high);
    }
    std::printf("\n");
  }

  std::printf(
      "\n| figure | game | floor | floor median | ratio | goal |\n|---|---|---|---|---|---|\n");
  const auto programNamed = [](const std::string& name) {
    for (int p = 0; p < kPrograms; ++p) {
      if (name == std::string("whole/") + kNames[p]) return p;
    }
    fail("the baseline names no program of this run: " + name);
  };
  int over = 0;
  for (const benchjson::Value& goal : *goals->array()) {
    const benchjson::Value* name = goal.at("name");
    const benchjson::Value* floor = goal.at("floor");
    const benchjson::Value* key = goal.at("figure");
    const benchjson::Value* ratio = goal.at("goal_ratio");
    if (name == nullptr || !name->string() || floor == nullptr || !floor->string() ||
        key == nullptr || !key->string()) {
      fail("a whole_program goal lacks its name, floor or figure");
    }
    const Figure* figure = nullptr;
    for (const Figure& f : kFigures) {
      if (*key->string() == f.key) figure = &f;
    }
    if (figure == nullptr) fail("no figure " + *key->string());
    const Summary now = summarize(programNamed(*name->string()), *figure);
    const Summary base = summarize(programNamed(*floor->string()), *figure);
    if (now.n == 0 || base.n == 0 || base.median <= 0) fail("no samples of " + *key->string());
    const double r = now.median / base.median;
    std::string goalText = "(shown only)";
    if (ratio != nullptr && ratio->number() != nullptr) {
      const bool missed = r > *ratio->number();
      over += missed ? 1 : 0;
      char text[64];
      std::snprintf(text, sizeof text, "≤ %.2f ×%s", *ratio->number(), missed ? " OVER GOAL" : "");
      goalText = text;
    } else if (goal.at("report_only") == nullptr) {
      fail(*name->string() + " " + *key->string() + " has a floor but no goal_ratio");
    }
    std::printf("| %s | %.2f %s | %s | %.2f %s | %.2f × | %s |\n", figure->name, now.median,
                figure->unit, floor->string()->c_str() + 6, base.median, figure->unit, r,
                goalText.c_str());
  }
  std::printf("\n");
  reportLoad("at the end");
  return options.smoke || over == 0 ? 0 : 1;
}
