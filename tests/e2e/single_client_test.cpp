// The game on an X server whose only client it is, as under xvfb-run or in a kiosk: such a
// server resets whenever its last client leaves and turns away a client that connects
// meanwhile, so a program that connects, leaves and connects again races the reset it
// caused. The game connects once, through Qt, stays, and opens its window every time.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <thread>

#include "tests/e2e/support/e2e.h"
#include "tests/support/tank_bitmaps.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr int kStarts = 100;

TEST(SingleClientXServer, TheGameOpensItsWindowAHundredStartsInARow) {
  const fs::path runtime = getenv("XDG_RUNTIME_DIR");
  const XServer server(XServer::Options{.resets = true, .screen = "1024x768x24"});
  ASSERT_EQ(server.problem(), "");
  const fs::path folder = runtime / "single-client-cwd";
  fs::create_directories(folder);
  support::copyTankBitmaps(folder);
  const fs::path log = runtime / "single-client.log";

  int failures = 0;
  std::string failed;
  for (int start = 1; start <= kStarts; ++start) {
    // The server took connections again after the last start: the game is its one client.
    const int generation = server.generations();
    fs::remove(log);
    Child game({ZHUKLONY_PROGRAM},
               Child::Options{.workingDirectory = folder,
                              .extraEnvironment = {"DISPLAY=" + server.display(), "QT_QPA_PLATFORM",
                                                   "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"},
                              .output = log});
    // Nothing else connects while the game starts. Had the game left the server in that
    // time (a connection of its own before Qt's), the server would have reset.
    std::this_thread::sleep_for(1s);
    const bool stayed = server.generations() == generation;
    const bool shown = waitUntil(
        [&] { return !game.running() || !mappedWindows(game.pid(), server.display()).empty(); },
        kPatience, 100ms);
    const bool opened = shown && game.running();
    if ((!opened || !stayed) && ++failures <= 5) {
      const std::optional<int> code = game.waitForExit(0ms);
      std::string what = opened ? "its window opened" : "no window";
      if (code) what = "exit code " + std::to_string(*code);
      if (!stayed) what = "the server reset while the game started; " + what;
      failed += "start " + std::to_string(start) + ": " + what + "; the game said:\n" +
                readFile(log) + "\n";
    }
    // Its leaving resets the server; the next start waits until it takes connections again.
    const int beforeStop = server.generations();
    game.stop();
    const bool reset = server.waitForGenerations(beforeStop + 1, opened ? 10s : 2s);
    if (opened && !reset) {
      ADD_FAILURE() << "the server did not reset after start " << start;
      break;
    }
  }
  EXPECT_EQ(failures, 0) << failed;
}

}  // namespace
}  // namespace e2e
