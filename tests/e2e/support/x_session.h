// The private desktop of the test program: an Xvfb display on a number the server chose
// itself, a D-Bus session with the accessibility bus, and a runtime folder, all started
// once before the tests and stopped after them. Tests may start more servers of their own:
// an X server that resets as a kiosk's does, or one for a Wayland compositor's output.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "process.h"

namespace e2e {

// One Xvfb on a display number it chose itself, stopped with the object.
class XServer {
 public:
  struct Options {
    // Without -noreset the server resets whenever its last client leaves, as a server
    // started by xvfb-run or a kiosk's Xorg does, and a client that connects during the
    // reset is turned away.
    bool resets = false;
    // Room for the game's window at its place at scale 2, which ends near (1600, 1460).
    std::string screen = "1920x1600x24";
    std::filesystem::path folder = {};  // for its log, NAME.log; empty: XDG_RUNTIME_DIR
    std::string name = {};              // empty: one of its own
    // Keeps the screen in a file there (Xvfb_screen0, in XWD form), which a test can read
    // without becoming one of the server's clients; empty: in memory.
    std::filesystem::path screenFolder = {};
  };

  explicit XServer(const Options& options);
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // Why it does not take connections; empty when it does.
  const std::string& problem() const { return problem_; }
  const std::string& display() const { return display_; }  // ":N"
  // The screen's file, for a server started with a screenFolder.
  std::filesystem::path screenFile() const { return screenFile_; }

  // For a server that resets: how often it has become ready to take connections, once at
  // its start and once after each reset (it tells its parent, as it tells xinit), and the
  // wait until it has been ready `count` times. Only one such server at a time.
  int generations() const;
  bool waitForGenerations(int count, std::chrono::milliseconds timeout) const;

 private:
  std::string display_;
  std::string problem_;
  std::filesystem::path screenFile_;
  std::unique_ptr<Child> xvfb_;
};

// An X display name that nothing serves.
std::string missingX11Display();

class XSession : public ::testing::Environment {
 public:
  // Without the bus, the display alone (the benchmark's: a bus would have every Qt program
  // it starts talk to the accessibility bus).
  explicit XSession(bool withBus = true) : withBus_(withBus) {}
  void SetUp() override;
  void TearDown() override;

  // Why the desktop could not be set up; empty when it is ready.
  static const std::string& problem();

 private:
  bool startDisplay();
  bool startBus();

  bool withBus_;
  std::filesystem::path runtime_;
  std::unique_ptr<XServer> xvfb_;
  std::unique_ptr<Child> bus_;
};

}  // namespace e2e
