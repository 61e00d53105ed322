#include "compositor.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "program.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// The shell's background, which fills the output wherever no client's window is.
constexpr QRgb kBackground = 0xff204060;

// Nothing on the output moves by itself: no panel and its clock, no animations, no lock
// screen, no blanking when idle, no on-screen keyboard over the window when one of its
// fields takes the focus.
constexpr const char* kConfig = R"([core]
idle-time=0
[input-method]
path=
[shell]
panel-position=none
animation=none
startup-animation=none
close-animation=none
focus-animation=none
locking=false
)";

// The compositor draws the pointer's cursor on its output, where it likes, and a client may
// change its shape: no cursor covers this many pixels.
constexpr int kCursorPixels = 64 * 64;

int differing(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height() + b.width() * b.height();
  int count = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
  }
  return count;
}

// The shell's background all over the output, but for the cursor.
bool bareBackground(const QImage& image) {
  if (image.isNull()) return false;
  QImage bare(image.size(), QImage::Format_RGB32);
  bare.fill(kBackground);
  return differing(image, bare) <= kCursorPixels;
}

}  // namespace

Compositor::Compositor(const std::string& socket) : socket_(socket) {
  const fs::path runtime = getenv("XDG_RUNTIME_DIR");
  // The pointer starts beside the output's window: weston follows it from when it enters
  // that window, and not at all when it lay inside from the start.
  x_ = std::make_unique<XServer>(XServer::Options{
      .screen = std::to_string(kWidth + 20) + "x" + std::to_string(kHeight + 20) + "x24",
      .folder = runtime,
      .name = socket + "-x11"});
  if (!x_->problem().empty()) {
    problem_ = "no X server for weston: " + x_->problem();
    return;
  }
  xdotool({"mousemove", std::to_string(kWidth + 10), std::to_string(kHeight + 10)});
  const fs::path config = runtime / (socket + ".ini");
  std::ofstream(config) << kConfig << "background-color=0x" << std::hex << kBackground << "\n";
  const fs::path log = runtime / (socket + ".log");
  try {
    weston_ = std::make_unique<Child>(
        std::vector<std::string>{"weston", "--backend=x11-backend.so", "--use-pixman",
                                 "--shell=desktop-shell.so", "--config=" + config.string(),
                                 "--socket=" + socket, "--width=" + std::to_string(kWidth),
                                 "--height=" + std::to_string(kHeight)},
        Child::Options{
            .extraEnvironment = {"DISPLAY=" + x_->display(), "WAYLAND_DISPLAY", "WAYLAND_SOCKET"},
            .output = log});
  } catch (const std::exception& e) {
    problem_ = std::string(e.what()) + " (is weston installed?)";
    return;
  }
  // The socket is there once weston takes connections; the output is idle once the shell
  // has covered it with its background.
  waitUntil(
      [&] {
        if (!weston_->running()) return true;
        if (!fs::exists(runtime / socket)) return false;
        idle_ = screen();
        return bareBackground(idle_);
      },
      20s, 100ms);
  if (!weston_->running()) {
    problem_ = "weston ended:\n" + readFile(log);
  } else if (!bareBackground(idle_)) {
    problem_ = "weston showed no bare background within 20 s:\n" + readFile(log);
  } else {
    // Weston draws the cursor where it last saw the pointer, or at a place of its own: in
    // the output's far corner it hangs mostly outside, off any window's top left.
    xdotool({"mousemove", std::to_string(kWidth - 1), std::to_string(kHeight - 1)});
  }
}

Compositor::~Compositor() {
  if (weston_) weston_->stop();
}

const std::string& Compositor::display() const {
  return x_->display();
}

QImage Compositor::screen() const {
  return screenshot(display(), Rect{0, 0, kWidth, kHeight});
}

bool Compositor::showsAWindow(const QImage& shot) const {
  return differing(shot, idle_) > kCursorPixels;
}

bool Compositor::waitUntilIdle(std::chrono::milliseconds timeout) const {
  return waitUntil([&] { return !showsAWindow(screen()); }, timeout, 100ms);
}

void Compositor::xdotool(std::vector<std::string> arguments) const {
  arguments.insert(arguments.begin(), "xdotool");
  runTool(arguments, 10s, {"DISPLAY=" + display()});
}

}  // namespace e2e
