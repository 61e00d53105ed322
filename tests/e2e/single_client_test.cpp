// The game on an X server whose only client it is, as under xvfb-run or in a kiosk: such a
// server resets whenever its last client leaves and turns away a client that connects
// meanwhile, so a program that connects, leaves and connects again races the reset it
// caused. The game connects once, through Qt, stays, and opens its window every time.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "tests/e2e/support/e2e.h"
#include "tests/support/tank_bitmaps.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr int kStarts = 100;

// More of the screen than a pointer's cursor covers.
constexpr std::size_t kCursorPixels = 64 * 64;

// Whether the screen's file differs from the bare screen's in more pixels than a cursor
// covers; a file of another size (the server is making it anew) shows nothing yet.
bool showsAWindow(const std::string& screen, const std::string& bare) {
  if (screen.size() != bare.size()) return false;
  std::size_t count = 0;
  for (std::size_t at = 0; at + 4 <= bare.size(); at += 4) {
    if (std::memcmp(screen.data() + at, bare.data() + at, 4) != 0 && ++count > kCursorPixels) {
      return true;
    }
  }
  return false;
}

TEST(SingleClientXServer, TheGameOpensItsWindowAHundredStartsInARow) {
  const fs::path runtime = getenv("XDG_RUNTIME_DIR");
  const fs::path screenFolder = runtime / "single-client-screen";
  fs::create_directories(screenFolder);
  const XServer server(
      XServer::Options{.resets = true, .screen = "1024x768x24", .screenFolder = screenFolder});
  ASSERT_EQ(server.problem(), "");
  const std::string bare = readFile(server.screenFile());
  ASSERT_GT(bare.size(), 1024u * 768u * 3u) << "no screen file";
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
    // Nothing else connects while the game starts: its window is seen in the screen's file.
    // Had the game left the server before that (a connection of its own before Qt's), the
    // server would have reset, and told so before it took Qt's connection.
    waitUntil([&] { return !game.running() || showsAWindow(readFile(server.screenFile()), bare); },
              kPatience, 10ms);
    const bool stayed = server.generations() == generation;
    const bool shown = waitUntil(
        [&] { return !game.running() || !mappedWindows(game.pid(), server.display()).empty(); },
        kPatience, 20ms);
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
