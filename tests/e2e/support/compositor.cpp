#include "compositor.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "expected.h"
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

// The shell's background all over the output, but for the cursor.
bool bareBackground(const QImage& image) {
  if (image.isNull()) return false;
  QImage bare(image.size(), QImage::Format_RGB32);
  bare.fill(kBackground);
  return imageDifference(image, bare) <= kCursorPixels;
}

}  // namespace

const char* nameOf(CompositorKind kind) {
  return kind == CompositorKind::weston ? "weston" : "mutter";
}

Compositor::Compositor(CompositorKind kind, const std::string& socket)
    : kind_(kind), socket_(socket) {
  const fs::path runtime = getenv("XDG_RUNTIME_DIR");
  log_ = runtime / (socket + ".log");
  // The pointer starts beside the output's window: weston follows it from when it enters
  // that window, and not at all when it lay inside from the start.
  x_ = std::make_unique<XServer>(XServer::Options{
      .screen = std::to_string(kWidth + 20) + "x" + std::to_string(kHeight + 20) + "x24",
      .folder = runtime,
      .name = socket + "-x11"});
  if (!x_->problem().empty()) {
    problem_ = std::string("no X server for ") + nameOf(kind) + ": " + x_->problem();
    return;
  }
  xdotool({"mousemove", std::to_string(kWidth + 10), std::to_string(kHeight + 10)});
  // The X screen before the compositor's window is on it.
  const QImage empty = screen();
  if (kind == CompositorKind::weston) {
    startWeston();
  } else {
    startMutter();
  }
  if (!problem_.empty()) return;
  // The socket is there once it takes connections; the output is idle once it has covered
  // it with its background: weston's is the colour it was told, mutter's a picture of its
  // own, there once the screen has changed and stays as it is.
  QImage previous;
  waitUntil(
      [&] {
        if (!server_->running()) return true;
        if (!fs::exists(runtime / socket)) return false;
        QImage shot = screen();
        const bool idle = kind == CompositorKind::weston
                              ? bareBackground(shot)
                              : !shot.isNull() && shot != empty && shot == previous;
        previous = shot;
        if (idle) idle_ = std::move(shot);
        return idle;
      },
      20s, 50ms);
  if (!server_->running()) {
    problem_ = std::string(nameOf(kind)) + " ended:\n" + readFile(log_);
  } else if (idle_.isNull()) {
    problem_ =
        std::string(nameOf(kind)) + " showed no settled background within 20 s:\n" + readFile(log_);
  } else {
    // The compositor draws the cursor where it last saw the pointer, or at a place of its
    // own: in the output's far corner it hangs mostly outside, off any window's top left.
    xdotool({"mousemove", std::to_string(kWidth - 1), std::to_string(kHeight - 1)});
  }
}

void Compositor::startWeston() {
  const fs::path runtime = getenv("XDG_RUNTIME_DIR");
  const fs::path config = runtime / (socket_ + ".ini");
  std::ofstream(config) << kConfig << "background-color=0x" << std::hex << kBackground << "\n";
  try {
    server_ = std::make_unique<Child>(
        std::vector<std::string>{"weston", "--backend=x11-backend.so", "--use-pixman",
                                 "--shell=desktop-shell.so", "--config=" + config.string(),
                                 "--socket=" + socket_, "--width=" + std::to_string(kWidth),
                                 "--height=" + std::to_string(kHeight)},
        Child::Options{
            .extraEnvironment = {"DISPLAY=" + x_->display(), "WAYLAND_DISPLAY", "WAYLAND_SOCKET"},
            .output = log_});
  } catch (const std::exception& e) {
    problem_ = std::string(e.what()) + " (is weston installed?)";
  }
}

void Compositor::startMutter() {
  const fs::path runtime = getenv("XDG_RUNTIME_DIR");
  // Mutter will not start without a session bus; one of its own, so that nothing it owns
  // there meets the programs under test.
  const fs::path addressFile = runtime / (socket_ + ".bus-address");
  try {
    bus_ = std::make_unique<Child>(
        std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--nosyslog",
                                 "--address=unix:path=" + (runtime / (socket_ + ".bus")).string(),
                                 "--print-address=1"},
        Child::Options{.output = addressFile});
  } catch (const std::exception& e) {
    problem_ = std::string(e.what()) + " (is dbus-daemon installed?)";
    return;
  }
  std::string address;
  waitUntil(
      [&] {
        address = readFile(addressFile);
        const std::size_t start = address.find("unix:");
        return (start != std::string::npos && address.find('\n', start) != std::string::npos) ||
               !bus_->running();
      },
      10s);
  // The address is the line that starts with the transport; warnings may come first.
  const std::size_t start = address.find("unix:");
  address = start == std::string::npos ? "" : address.substr(start);
  address = address.substr(0, address.find('\n'));
  if (address.empty()) {
    problem_ = "the bus for mutter printed no address:\n" + readFile(addressFile);
    return;
  }
  // Its output is one window of the given size. Nothing on it moves by itself (no
  // animations, as weston has none), its settings are those it ships with and its
  // configuration folder is empty: nothing of the user's desktop (a saved monitor layout, a
  // scale) changes what it shows.
  const fs::path config = runtime / (socket_ + "-config");
  fs::create_directories(config);
  try {
    server_ = std::make_unique<Child>(
        std::vector<std::string>{"mutter", "--nested", "--wayland", "--no-x11",
                                 "--wayland-display=" + socket_},
        Child::Options{
            .extraEnvironment = {"DISPLAY=" + x_->display(), "DBUS_SESSION_BUS_ADDRESS=" + address,
                                 "MUTTER_DEBUG_DUMMY_MODE_SPECS=" + std::to_string(kWidth) + "x" +
                                     std::to_string(kHeight),
                                 "MUTTER_DEBUG_DISABLE_ANIMATIONS=1", "GSETTINGS_BACKEND=memory",
                                 "XDG_CONFIG_HOME=" + config.string(), "WAYLAND_DISPLAY",
                                 "WAYLAND_SOCKET"},
            .output = log_});
  } catch (const std::exception& e) {
    problem_ = std::string(e.what()) + " (is mutter installed?)";
  }
}

Compositor::~Compositor() {
  if (server_) server_->stop();
  if (bus_) bus_->stop();
}

const std::string& Compositor::display() const {
  return x_->display();
}

QImage Compositor::screen() const {
  return screenshot(display(), Rect{0, 0, kWidth, kHeight});
}

bool Compositor::showsAWindow(const QImage& shot) const {
  return imageDifference(shot, idle_) > kCursorPixels;
}

bool Compositor::waitUntilIdle(std::chrono::milliseconds timeout) const {
  return waitUntil([&] { return !showsAWindow(screen()); }, timeout, 100ms);
}

void Compositor::xdotool(std::vector<std::string> arguments) const {
  arguments.insert(arguments.begin(), "xdotool");
  runTool(arguments, 10s, {"DISPLAY=" + display()});
}

}  // namespace e2e
