#include "x_session.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "accessibility.h"

namespace e2e {
namespace {

std::string& problemText() {
  static std::string text = "the desktop was not set up";
  return text;
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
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

}  // namespace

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
  // Xvfb picks a free display itself and writes its number once it takes connections, so
  // no other run can take the same number between our choice and its start. Without
  // -noreset the server resets whenever its last client leaves, and a program connecting
  // at that moment is turned away.
  const std::filesystem::path numberFile = runtime_ / "xvfb.display";
  try {
    // Room for the window at its place at scale 2, which ends near (1600, 1460).
    xvfb_ = std::make_unique<Child>(
        std::vector<std::string>{"Xvfb", "-displayfd", "1", "-noreset", "-nolisten", "tcp",
                                 "-screen", "0", "1920x1600x24"},
        Child::Options{.output = numberFile, .errorOutput = runtime_ / "xvfb.log"});
  } catch (const std::exception& e) {
    problemText() = std::string(e.what()) + " (is xvfb installed?)";
    return false;
  }
  std::string number;
  waitUntil(
      [&] {
        number = readFile(numberFile);
        return number.find('\n') != std::string::npos || !xvfb_->running();
      },
      20s);
  number = number.substr(0, number.find('\n'));
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
    problemText() = "Xvfb reported no display (see its log in " + runtime_.string() + ")";
    return false;
  }
  // Clients connect through the abstract socket first, and only one process can hold it:
  // it must be ours, not a server that another run is still shutting down.
  if (!holdsSocket(xvfb_->pid(), "@/tmp/.X11-unix/X" + number)) {
    problemText() = "display :" + number + " is not held by the Xvfb this run started";
    return false;
  }
  const std::string display = ":" + number;
  if (!runTool({"xdpyinfo", "-display", display}, 10s).ok()) {
    problemText() = "Xvfb on " + display + " does not answer";
    return false;
  }
  setenv("DISPLAY", display.c_str(), 1);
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
  if (xvfb_) xvfb_->stop();
  bus_.reset();
  xvfb_.reset();
  if (!runtime_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(runtime_, ignored);
  }
}

}  // namespace e2e
