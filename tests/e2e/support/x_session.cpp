#include "x_session.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>

#include "accessibility.h"

namespace e2e {
namespace {

std::string& problemText() {
  static std::string text = "the desktop was not set up";
  return text;
}

// Whether the process has the listening Unix socket of that name open.
bool holdsSocket(pid_t pid, const std::string& name) {
  std::ifstream table("/proc/net/unix");
  std::string line;
  std::getline(table, line);  // the header
  std::string inode;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, refs, protocol, flags, type, state, node, path;
    fields >> slot >> refs >> protocol >> flags >> type >> state >> node >> path;
    if (path == name) inode = node;
  }
  if (inode.empty()) return false;
  const std::string wanted = "socket:[" + inode + "]";
  std::error_code error;
  for (const auto& fd :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    if (std::filesystem::read_symlink(fd.path(), error).string() == wanted) return true;
  }
  return false;
}

// The resetting server's readiness signals: from its pid, or from any sender until its
// pid is known (it cannot be ready before then).
constexpr pid_t kAnySender = -1;
std::atomic<pid_t> signallingServer{0};
std::atomic<int> serverGenerations{0};

void countGeneration(int /*signal*/, siginfo_t* info, void* /*context*/) {
  const pid_t server = signallingServer.load();
  if (server == kAnySender || (server > 0 && info->si_pid == server)) ++serverGenerations;
}

}  // namespace

XServer::XServer(const Options& options) {
  const std::filesystem::path folder =
      options.folder.empty() ? std::filesystem::path(getenv("XDG_RUNTIME_DIR")) : options.folder;
  static int count = 0;
  const std::string name = !options.name.empty()
                               ? options.name
                               : "xvfb-" + std::to_string(getpid()) + "-" + std::to_string(++count);
  const std::filesystem::path numberFile = folder / (name + ".display");
  // Xvfb picks a free display itself and writes its number once it takes connections, so
  // no other run can take the same number between our choice and its start.
  std::vector<std::string> argv = {"Xvfb", "-displayfd", "1", "-nolisten",
                                   "tcp",  "-screen",    "0", options.screen};
  if (!options.screenFolder.empty()) {
    argv.insert(argv.end(), {"-fbdir", options.screenFolder.string()});
    screenFile_ = options.screenFolder / "Xvfb_screen0";
  }
  if (options.resets) {
    // An X server whose SIGUSR1 is ignored when it starts sends that signal to its parent
    // each time it is ready, after every reset too; xinit waits for it so.
    if (signallingServer.exchange(kAnySender) != 0) {
      problem_ = "another X server that resets is running";
      return;
    }
    static const bool handled = [] {
      struct sigaction action = {};
      action.sa_sigaction = countGeneration;
      action.sa_flags = SA_SIGINFO | SA_RESTART;
      sigemptyset(&action.sa_mask);
      return sigaction(SIGUSR1, &action, nullptr) == 0;
    }();
    if (!handled) {
      signallingServer = 0;
      problem_ = "cannot handle SIGUSR1";
      return;
    }
    serverGenerations = 0;
    argv.insert(argv.begin(), {"sh", "-c", "trap '' USR1; exec \"$0\" \"$@\""});
  } else {
    argv.insert(argv.begin() + 1, "-noreset");
  }
  try {
    xvfb_ = std::make_unique<Child>(
        argv, Child::Options{.output = numberFile, .errorOutput = folder / (name + ".log")});
  } catch (const std::exception& e) {
    if (options.resets) signallingServer = 0;
    problem_ = std::string(e.what()) + " (is xvfb installed?)";
    return;
  }
  if (options.resets) signallingServer = xvfb_->pid();
  std::string number;
  waitUntil(
      [&] {
        number = readFile(numberFile);
        return number.find('\n') != std::string::npos || !xvfb_->running();
      },
      20s);
  number = number.substr(0, number.find('\n'));
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
    problem_ = "Xvfb reported no display (see its log in " + folder.string() + ")";
    return;
  }
  // Clients connect through the abstract socket first, and only one process can hold it:
  // it must be ours, not a server that another run is still shutting down.
  if (!holdsSocket(xvfb_->pid(), "@/tmp/.X11-unix/X" + number)) {
    problem_ = "display :" + number + " is not held by the Xvfb this run started";
    return;
  }
  display_ = ":" + number;
  if (!runTool({"xdpyinfo", "-display", display_}, 10s).ok()) {
    problem_ = "Xvfb on " + display_ + " does not answer";
    return;
  }
  // xdpyinfo was a client: a server that resets does so once it has left.
  if (options.resets && !waitForGenerations(2, 10s)) {
    problem_ = "Xvfb on " + display_ + " did not tell when it was ready";
  }
}

XServer::~XServer() {
  if (xvfb_) xvfb_->stop();
  if (xvfb_ && signallingServer.load() == xvfb_->pid()) signallingServer = 0;
}

int XServer::generations() const {
  return serverGenerations.load();
}

bool XServer::waitForGenerations(int count, std::chrono::milliseconds timeout) const {
  return waitUntil([&] { return serverGenerations.load() >= count; }, timeout, 5ms);
}

std::string missingX11Display() {
  for (int n = 200;; ++n) {
    if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)) &&
        !std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock")) {
      return ":" + std::to_string(n);
    }
  }
}

const std::string& XSession::problem() {
  return problemText();
}

void XSession::SetUp() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zhuklony-e2e-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    problemText() = "cannot make a runtime folder";
    return;
  }
  runtime_ = pattern;
  // Qt and the accessibility bus keep their sockets here, not in the user's home.
  setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
  // Nothing of the desktop the tests were started from may leak in.
  unsetenv("AT_SPI_BUS_ADDRESS");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("QT_QPA_PLATFORM");
  if (!startDisplay() || (withBus_ && !startBus())) return;
  problemText().clear();
}

bool XSession::startDisplay() {
  xvfb_ = std::make_unique<XServer>(XServer::Options{.folder = runtime_, .name = "xvfb"});
  if (!xvfb_->problem().empty()) {
    problemText() = xvfb_->problem();
    return false;
  }
  setenv("DISPLAY", xvfb_->display().c_str(), 1);
  return true;
}

bool XSession::startBus() {
  const std::filesystem::path addressFile = runtime_ / "bus-address";
  try {
    // The bus listens in this run's own folder, so its address can be no other run's bus.
    bus_ = std::make_unique<Child>(
        std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--nosyslog",
                                 "--address=unix:path=" + (runtime_ / "bus").string(),
                                 "--print-address=1"},
        Child::Options{.output = addressFile});
  } catch (const std::exception& e) {
    problemText() = std::string(e.what()) + " (is dbus-daemon installed?)";
    return false;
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
    problemText() = "dbus-daemon printed no address";
    return false;
  }
  setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  const std::string failed = accessibility::connect(address);
  if (!failed.empty()) {
    problemText() = failed;
    return false;
  }
  return true;
}

void XSession::TearDown() {
  if (withBus_) accessibility::disconnect();
  // The accessibility bus and its registry end with the session bus and the display.
  if (bus_) bus_->stop();
  bus_.reset();
  xvfb_.reset();
  if (!runtime_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(runtime_, ignored);
  }
}

}  // namespace e2e
