// The whole program beside three floors, all four on one private X server and started in a
// shuffled order in every round: the empty window and the same window with one line of text
// (both with the game's two timers), the still window (one focused line edit, no timers: a
// window that only waits for its user), and the game. For each start: the time until the X
// server maps its window (seen as a MapNotify on the root window, selected before the process
// starts) and the CPU time its threads ran until then; its peak resident memory after the
// game's deal through the pop-up menu. In the first rounds, after the deal, each program in
// turn, in the round's order, gets the focus as a window manager gives it to the window
// clicked and is left alone: the CPU it takes and how often its threads wake (their context
// switches) over the idle stretch; then the game and the still window each once more while
// the pointer moves over them without a click (over the game's board). Writes every sample
// as Google Benchmark JSON for bench_compare, which judges the goals; prints the load average
// before and after.
//
// whole_program --game PATH --floor PATH --text-floor PATH --still-floor PATH --assets DIR
//               --out FILE [--runs N] [--idle-runs N] [--idle SECONDS] [--shots DIR]
//
// In the JSON, each start is one repetition of whole/<program>: real_time and cpu_time are
// the wall and CPU time until mapped; peak_memory_mib, idle_cpu_percent,
// idle_wakeups_per_second, hover_cpu_percent and hover_wakeups_per_second are counters.
#include <poll.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/support/e2e.h"

// Last: Xlib defines macros (Status, None, Bool) that Qt's and GoogleTest's headers use as names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace fs = std::filesystem;
using e2e::Clock;
using namespace std::chrono_literals;

namespace {

[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "whole_program: %s\n", why.c_str());
  std::exit(2);
}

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

// How many times all of a process's threads were switched out (waited, or were preempted):
// each is a wakeup of the processor for this process.
double contextSwitches(pid_t pid) {
  double total = 0;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    std::ifstream status(task.path() / "status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.starts_with("voluntary_ctxt_switches:") ||
          line.starts_with("nonvoluntary_ctxt_switches:")) {
        total += std::stod(line.substr(line.find(':') + 1));
      }
    }
  }
  return total;
}

double peakKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmHWM:")) return std::stod(line.substr(6));
  }
  fail("no VmHWM");
}

// The X server's own account of windows: map notifications as they come, and pixels.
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
        if (type == MapNotify && (e.xmap.override_redirect != 0) != overrideRedirect) continue;
        return e;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left <= 0ms) return std::nullopt;
      pollfd p{.fd = ConnectionNumber(d_), .events = POLLIN, .revents = 0};
      poll(&p, 1, static_cast<int>(left.count()));
    }
  }

  // Gives the window the keyboard focus, as a window manager does for the window the user
  // clicks: its program takes it as becoming the active window. The window also comes to the
  // top: the floors lie on one another, and the pointer's moves go to the window on top.
  void focus(Window w) {
    XRaiseWindow(d_, w);
    XSetInputFocus(d_, w, RevertToParent, CurrentTime);
    XSync(d_, False);
  }

  // Moves the pointer as a user would, without a button: the client gets motion events.
  void movePointer(int x, int y) {
    XWarpPointer(d_, None, DefaultRootWindow(d_), 0, 0, 0, 0, x, y);
    XFlush(d_);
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
    rgb.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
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
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): streams write char
  out.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
}

// What a program cost over a stretch of time.
struct Usage {
  double cpuPercent = 0;  // of one core
  double wakeupsPerSecond = 0;
};

struct Sample {
  double mappedMs = 0;
  double mappedCpuMs = 0;  // all threads' time on a CPU until the window was mapped
  double peakMiB = 0;
  std::optional<Usage> idle;   // only in the rounds that idle
  std::optional<Usage> hover;  // the game and the still window, in the rounds that idle
};

struct Options {
  std::string game, floor, textFloor, stillFloor, assets, out, shots;
  int runs = 25;
  int idleRuns = 5;
  double idleSeconds = 10;
};

// Client area of the game: 527 pixels high under its menu bar. The pop-up menu opens on the
// empty background at (560, 480), and "Новая игра" is its second item. The floor windows lie
// to the right of the game, so the game's clicks reach the game.
constexpr int kClientHeight = 527;
constexpr int kBoardWidth = 450;

struct Started {
  std::unique_ptr<e2e::Child> process;
  Sample sample;
  Window id = 0;
  XWindowAttributes window{};
};

Started start(XConnection& x, const std::string& program, const fs::path& folder) {
  x.discardEvents();
  const Clock::time_point begin = Clock::now();
  Started s;
  s.process = std::make_unique<e2e::Child>(std::vector<std::string>{program},
                                           e2e::Child::Options{.workingDirectory = folder});
  const std::optional<XEvent> mapped = x.next(MapNotify, false, begin + 20s);
  if (!mapped) fail(program + ": no window was mapped");
  s.sample.mappedCpuMs = cpuNanoseconds(s.process->pid()) / 1e6;
  s.sample.mappedMs = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
  s.id = mapped->xmap.window;
  s.window = x.attributes(s.id);
  std::this_thread::sleep_for(500ms);  // drawn by now
  return s;
}

void xdotool(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {"xdotool"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const e2e::ToolResult result = e2e::runTool(argv);
  if (!result.ok()) fail("xdotool failed: " + result.err);
}

// A spot of each window's background: the empty part of the game's client area, where its
// pop-up menu opens, and the same place in the floors, away from the still window's field.
constexpr int kBackgroundX = 560;
constexpr int kBackgroundY = 480;

int clientTop(const XWindowAttributes& a) {
  return a.y + a.height - kClientHeight;
}

// The pointer rests on the window's background, where it runs none of the game's handlers,
// and the window gets the focus: it is the active window, its text cursor blinking.
void activate(XConnection& x, const Started& s) {
  x.movePointer(s.window.x + kBackgroundX, clientTop(s.window) + kBackgroundY);
  x.focus(s.id);
}

// What the process uses over `seconds` while `during` runs (it gets the time left, and may
// return early; the stretch lasts its full length regardless).
Usage measure(pid_t pid, double seconds, const std::function<void(Clock::time_point)>& during) {
  const double cpuBefore = cpuNanoseconds(pid);
  const double switchesBefore = contextSwitches(pid);
  const Clock::time_point begin = Clock::now();
  const Clock::time_point end =
      begin + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  during(end);
  std::this_thread::sleep_until(end);
  const double wall = std::chrono::duration<double>(Clock::now() - begin).count();
  return Usage{.cpuPercent = 100 * (cpuNanoseconds(pid) - cpuBefore) / (wall * 1e9),
               .wakeupsPerSecond = (contextSwitches(pid) - switchesBefore) / wall};
}

// The pointer crosses the game's board (or the same square of a floor) row by row, a step
// of 7 pixels every 10 ms, as a hand wandering over the board does.
void wander(XConnection& x, const XWindowAttributes& a, Clock::time_point until) {
  const int top = clientTop(a);
  for (int step = 0; Clock::now() < until; ++step) {
    constexpr int kStep = 7;
    constexpr int kPerRow = kBoardWidth / kStep;
    const int row = (step / kPerRow) % kPerRow;
    const int column = step % kPerRow;
    // Back and forth, so the pointer never jumps across the board.
    const int along = row % 2 == 0 ? column : kPerRow - 1 - column;
    x.movePointer(a.x + (along * kStep) + 3, top + (row * kStep) + 3);
    std::this_thread::sleep_for(10ms);
  }
}

// A right-click on the game's background, then Down, Down, Return: "Новая игра".
void deal(XConnection& x, const XWindowAttributes& a, const std::string& shots) {
  const int top = clientTop(a);
  const std::vector<unsigned char> before = x.shot(a.x, a.y, a.width, a.height);
  x.discardEvents();
  xdotool({"mousemove", std::to_string(a.x + kBackgroundX), std::to_string(top + kBackgroundY),
           "click", "3"});
  if (!x.next(MapNotify, true, Clock::now() + 10s)) fail("the pop-up menu did not open");
  xdotool({"key", "--delay", "30", "Down", "Down", "Return"});
  if (!x.next(UnmapNotify, false, Clock::now() + 10s)) fail("the menu did not close");
  std::this_thread::sleep_for(500ms);
  const std::vector<unsigned char> after = x.shot(a.x, a.y, a.width, a.height);
  bool boardChanged = false;
  for (int row = top - a.y; row < a.height && !boardChanged; ++row) {
    const std::size_t at = static_cast<std::size_t>(row * a.width) * 3;
    boardChanged = std::memcmp(&before[at], &after[at], std::size_t{kBoardWidth} * 3) != 0;
  }
  if (!boardChanged) fail("the board did not change: no deal");
  if (!shots.empty()) {
    fs::create_directories(shots);
    savePpm(fs::path(shots) / "game-before-deal.ppm", before, a.width, a.height);
    savePpm(fs::path(shots) / "game-after-deal.ppm", after, a.width, a.height);
  }
}

// The programs of a round; their benchmark names are whole/<name>.
enum Program { kEmptyWindow, kTextWindow, kStillWindow, kGame, kPrograms };
constexpr const char* kNames[kPrograms] = {"empty_window", "text_window", "still_window", "game"};

// One round: the four programs started one after the other in the given order and the game
// dealt; then, when the round idles, each in that order made active and left alone, and the
// game and the still window under a wandering pointer.
std::array<Sample, kPrograms> run(XConnection& x, const Options& options,
                                  const std::array<int, kPrograms>& order, bool idle,
                                  bool saveShots) {
  std::array<Started, kPrograms> started;
  const std::array<std::string, kPrograms> programs = {options.floor, options.textFloor,
                                                       options.stillFloor, options.game};
  for (const int p : order) {
    started[p] =
        start(x, programs.at(p), p == kGame ? fs::path(options.assets) : fs::temp_directory_path());
  }
  deal(x, started[kGame].window, saveShots ? options.shots : std::string());

  if (idle) {
    const auto settle = [] { std::this_thread::sleep_for(1s); };  // the click's work is done
    for (const int p : order) {
      activate(x, started[p]);
      settle();
      started[p].sample.idle =
          measure(started[p].process->pid(), options.idleSeconds, [](Clock::time_point) {});
    }
    for (const int p : order) {
      if (p != kGame && p != kStillWindow) continue;
      activate(x, started[p]);
      settle();
      const XWindowAttributes& window = started[p].window;
      started[p].sample.hover = measure(started[p].process->pid(), options.idleSeconds,
                                        [&](Clock::time_point until) { wander(x, window, until); });
    }
  }
  std::array<Sample, kPrograms> samples;
  for (int p = 0; p < kPrograms; ++p) {
    started[p].sample.peakMiB = peakKiB(started[p].process->pid()) / 1024;
    samples[p] = started[p].sample;
    started[p].process->stop();
  }
  return samples;
}

std::array<double, 3> loadAverage() {
  std::ifstream in("/proc/loadavg");
  std::array<double, 3> load{};
  in >> load[0] >> load[1] >> load[2];
  return load;
}

// Over half the cores, a start waits for a core and measures the queue, not the program.
void reportLoad(const char* when, const std::array<double, 3>& load, unsigned cores) {
  std::printf(
      "load average %s: %.2f %.2f %.2f on %u cores%s\n", when, load[0], load[1], load[2], cores,
      load[0] > cores / 2.0 ? " - OVER HALF THE CORES: the timings of this run are not results"
                            : "");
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
    } else if (a == "--still-floor") {
      o.stillFloor = value();
    } else if (a == "--assets") {
      o.assets = value();
    } else if (a == "--out") {
      o.out = value();
    } else if (a == "--shots") {
      o.shots = value();
    } else if (a == "--runs") {
      o.runs = std::stoi(value());
    } else if (a == "--idle-runs") {
      o.idleRuns = std::stoi(value());
    } else if (a == "--idle") {
      o.idleSeconds = std::stod(value());
    } else {
      fail("unknown argument " + a);
    }
  }
  if (o.game.empty() || o.floor.empty() || o.textFloor.empty() || o.stillFloor.empty() ||
      o.assets.empty() || o.out.empty() || o.runs < 1 || o.idleRuns < 1) {
    fail(
        "usage: whole_program --game PATH --floor PATH --text-floor PATH --still-floor PATH "
        "--assets DIR --out FILE [--runs N] [--idle-runs N] [--idle SECONDS] [--shots DIR]");
  }
  o.idleRuns = std::min(o.idleRuns, o.runs);
  return o;
}

std::string utcNow() {
  const std::time_t now = std::time(nullptr);
  char text[32];
  std::strftime(text, sizeof text, "%FT%TZ", std::gmtime(&now));
  return text;
}

}  // namespace

// NOLINTNEXTLINE(bugprone-exception-escape): std::terminate names one that fail() did not foresee
int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const std::array<double, 3> loadAtStart = loadAverage();
  reportLoad("at the start", loadAtStart, cores);

  // The display alone: a session bus would have every Qt program talk to its accessibility
  // bus at start-up, which a player's desktop may or may not have.
  e2e::XSession session(/*withBus=*/false);
  session.SetUp();
  if (!e2e::XSession::problem().empty()) fail(e2e::XSession::problem());

  const unsigned seed = std::random_device{}();
  std::mt19937 shuffle(seed);
  std::printf(
      "%d rounds, each starting the four programs in a shuffled order (seed %u); idle "
      "%.0f s each in the first %d\n",
      options.runs, seed, options.idleSeconds, options.idleRuns);
  nlohmann::json benchmarks = nlohmann::json::array();
  std::array<int, kPrograms> order = {kEmptyWindow, kTextWindow, kStillWindow, kGame};
  // The connection closes before the server goes.
  auto x = std::make_unique<XConnection>(getenv("DISPLAY"));
  for (int i = 0; i < options.runs; ++i) {
    std::ranges::shuffle(order, shuffle);
    const std::array<Sample, kPrograms> round =
        run(*x, options, order, i < options.idleRuns, i == 0);
    std::fprintf(stderr, "round %d:", i + 1);
    for (const int p : order) {
      const Sample& s = round[p];
      std::fprintf(stderr, " %s %.1f ms (CPU %.1f ms) %.1f MiB", kNames[p], s.mappedMs,
                   s.mappedCpuMs, s.peakMiB);
      if (s.idle) {
        std::fprintf(stderr, " idle %.2f %% %.1f/s", s.idle->cpuPercent, s.idle->wakeupsPerSecond);
      }
      if (s.hover) {
        std::fprintf(stderr, " hover %.2f %% %.1f/s", s.hover->cpuPercent,
                     s.hover->wakeupsPerSecond);
      }
      std::fprintf(stderr, ";");
      const std::string name = std::string("whole/") + kNames[p];
      nlohmann::json entry = {{"name", name},
                              {"family_index", p},
                              {"per_family_instance_index", 0},
                              {"run_name", name},
                              {"run_type", "iteration"},
                              {"repetitions", options.runs},
                              {"repetition_index", i},
                              {"threads", 1},
                              {"iterations", 1},
                              {"real_time", s.mappedMs},
                              {"cpu_time", s.mappedCpuMs},
                              {"time_unit", "ms"},
                              {"peak_memory_mib", s.peakMiB}};
      if (s.idle) {
        entry["idle_cpu_percent"] = s.idle->cpuPercent;
        entry["idle_wakeups_per_second"] = s.idle->wakeupsPerSecond;
      }
      if (s.hover) {
        entry["hover_cpu_percent"] = s.hover->cpuPercent;
        entry["hover_wakeups_per_second"] = s.hover->wakeupsPerSecond;
      }
      benchmarks.push_back(std::move(entry));
    }
    std::fprintf(stderr, "\n");
  }
  x.reset();
  session.TearDown();

  const std::array<double, 3> loadAtEnd = loadAverage();
  const nlohmann::json results = {{"context",
                                   {{"date", utcNow()},
                                    {"executable", argv[0]},
                                    {"num_cpus", cores},
                                    {"load_avg", loadAtStart},
                                    {"load_avg_at_end", loadAtEnd},
                                    {"shuffle_seed", seed}}},
                                  {"benchmarks", benchmarks}};
  std::ofstream out(options.out);
  out << results.dump(2) << "\n";
  if (!out) fail("cannot write " + options.out);
  reportLoad("at the end", loadAtEnd, cores);
  return 0;
}
