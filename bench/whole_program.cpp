// The whole program beside the floor window, both on one private Xvfb, started alternately:
// the time from starting the process until the X server maps its window (seen as a MapNotify
// on the root window, selected before the process starts), its peak resident memory, and the
// CPU it takes over an idle stretch after a deal through the pop-up menu, both idling side by
// side. Prints medians and their ratios and fails when a ratio is over its goal in
// bench/baseline.json.
//
// whole_program --game PATH --floor PATH --assets DIR --baseline FILE
//               [--runs N] [--idle SECONDS] [--shots DIR] [--smoke]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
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
  double peakMiB = 0;
  double idleCpuPercent = 0;
};

struct Options {
  std::string game, floor, assets, baseline, shots;
  int runs = 5;
  double idleSeconds = 10;
  bool smoke = false;
};

// Client area of the game: 527 pixels high under its menu bar. The pop-up menu opens on the
// empty background at (560, 480), and "Новая игра" is its second item. The floor window lies
// to the right of the game, so the game's clicks reach the game.
constexpr int kClientHeight = 527;
constexpr int kBoardWidth = 450;

struct Started {
  pid_t pid = -1;
  double mappedMs = 0;
  XWindowAttributes window{};
};

Started start(XConnection& x, const std::string& program, const fs::path& folder) {
  x.discardEvents();
  const Clock::time_point begin = Clock::now();
  Started s;
  s.pid = spawn({program}, folder);
  const std::optional<XEvent> mapped = x.next(MapNotify, false, begin + 20s);
  if (!mapped) fail(program + ": no window was mapped");
  s.mappedMs = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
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

// One run: both programs started one after the other (which one first alternates between
// runs), the game dealt, then both idle side by side, so that the load of a shared machine
// weighs on both alike.
std::pair<Sample, Sample> run(XConnection& x, const Options& options, bool gameFirst,
                              bool saveShots) {
  Started game;
  Started floor;
  for (int i = 0; i < 2; ++i) {
    if ((i == 0) == gameFirst) {
      game = start(x, options.game, options.assets);
    } else {
      floor = start(x, options.floor, fs::temp_directory_path());
    }
  }
  deal(x, game.window, saveShots ? options.shots : std::string());

  const double gameBefore = cpuNanoseconds(game.pid);
  const double floorBefore = cpuNanoseconds(floor.pid);
  const Clock::time_point idleStart = Clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(options.idleSeconds));
  const double gameCpu = cpuNanoseconds(game.pid) - gameBefore;
  const double floorCpu = cpuNanoseconds(floor.pid) - floorBefore;
  const double wall = std::chrono::duration<double, std::nano>(Clock::now() - idleStart).count();
  const Sample g{game.mappedMs, peakKiB(game.pid) / 1024, 100 * gameCpu / wall};
  const Sample f{floor.mappedMs, peakKiB(floor.pid) / 1024, 100 * floorCpu / wall};
  for (pid_t pid : {game.pid, floor.pid}) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  return {g, f};
}

double median(std::vector<double> v) {
  std::ranges::sort(v);
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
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
    } else if (a == "--assets") {
      o.assets = value();
    } else if (a == "--baseline") {
      o.baseline = value();
    } else if (a == "--shots") {
      o.shots = value();
    } else if (a == "--runs") {
      o.runs = std::stoi(value());
    } else if (a == "--idle") {
      o.idleSeconds = std::stod(value());
    } else if (a == "--smoke") {
      o.smoke = true;
    } else {
      fail("unknown argument " + a);
    }
  }
  if (o.game.empty() || o.floor.empty() || o.assets.empty() || o.baseline.empty() || o.runs < 1) {
    fail(
        "usage: whole_program --game PATH --floor PATH --assets DIR --baseline FILE "
        "[--runs N] [--idle SECONDS] [--shots DIR] [--smoke]");
  }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  const std::optional<benchjson::Value> baseline = benchjson::readFile(options.baseline);
  const benchjson::Value* goals = baseline ? baseline->at("whole_program") : nullptr;
  if (goals == nullptr || goals->object() == nullptr) {
    fail(options.baseline + " is missing, unreadable or has no whole_program goals");
  }
  const auto goal = [&](const char* name) {
    const benchjson::Value* v = goals->at(name);
    if (v == nullptr || v->number() == nullptr) fail(std::string("no goal ") + name);
    return *v->number();
  };
  const double goals3[] = {goal("mapped_ratio"), goal("peak_memory_ratio"), goal("idle_cpu_ratio")};

  const Xvfb xvfb;
  setenv("DISPLAY", xvfb.display.c_str(), 1);
  XConnection x(xvfb.display);

  std::vector<Sample> game;
  std::vector<Sample> floor;
  for (int i = 0; i < options.runs; ++i) {
    const auto [g, f] = run(x, options, i % 2 == 0, i == 0);
    game.push_back(g);
    floor.push_back(f);
    std::fprintf(stderr, "run %d: game %.1f ms %.1f MiB %.2f %%, floor %.1f ms %.1f MiB %.2f %%\n",
                 i + 1, game.back().mappedMs, game.back().peakMiB, game.back().idleCpuPercent,
                 floor.back().mappedMs, floor.back().peakMiB, floor.back().idleCpuPercent);
  }

  struct Figure {
    const char* name;
    const char* unit;
    double Sample::*field;
  };
  const Figure figures[] = {
      {"time until the window is mapped", "ms", &Sample::mappedMs},
      {"peak resident memory (VmHWM)", "MiB", &Sample::peakMiB},
      {"CPU while idle after a deal", "% of a core", &Sample::idleCpuPercent}};
  std::printf("%d runs each, medians; idle %.0f s\n", options.runs, options.idleSeconds);
  std::printf("| figure | game | floor | ratio | goal |\n|---|---|---|---|---|\n");
  int over = 0;
  for (int i = 0; i < 3; ++i) {
    std::vector<double> g, f;
    for (const Sample& s : game) g.push_back(s.*figures[i].field);
    for (const Sample& s : floor) f.push_back(s.*figures[i].field);
    const double ratio = median(g) / median(f);
    const bool missed = ratio > goals3[i];
    over += missed ? 1 : 0;
    std::printf("| %s | %.2f %s | %.2f %s | %.2f × | ≤ %.2f ×%s |\n", figures[i].name, median(g),
                figures[i].unit, median(f), figures[i].unit, ratio, goals3[i],
                missed ? " OVER GOAL" : "");
  }
  return options.smoke || over == 0 ? 0 : 1;
}
