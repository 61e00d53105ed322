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
  if (!startDisplay() || !startBus()) return;
  problemText().clear();
}

bool XSession::startDisplay() {
  for (int number = 90; number < 130; ++number) {
    if (std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock")) continue;
    const std::string display = ":" + std::to_string(number);
    try {
      xvfb_ = std::make_unique<Child>(std::vector<std::string>{"Xvfb", display, "-nolisten", "tcp",
                                                               "-screen", "0", "1280x1024x24"},
                                      Child::Options{.output = runtime_ / "xvfb.log"});
    } catch (const std::exception& e) {
      problemText() = std::string(e.what()) + " (is xvfb installed?)";
      return false;
    }
    // Another run may take the same number at the same moment: then Xvfb ends at once.
    const bool ready = waitUntil(
        [&] {
          return !xvfb_->running() || runTool({"xdpyinfo", "-display", display}, 2s).ok();
        },
        10s, 50ms);
    if (ready && xvfb_->running()) {
      setenv("DISPLAY", display.c_str(), 1);
      return true;
    }
    xvfb_.reset();
  }
  problemText() = "no free X display from :90 to :129";
  return false;
}

bool XSession::startBus() {
  const std::filesystem::path addressFile = runtime_ / "bus-address";
  try {
    bus_ = std::make_unique<Child>(std::vector<std::string>{"dbus-daemon", "--session", "--nofork",
                                                            "--nosyslog", "--print-address=1"},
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
  accessibility::disconnect();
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
