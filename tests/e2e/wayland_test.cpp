// The game on Wayland: weston runs as a window of the test's X server (its X11 backend
// gives the compositor a seat, so xdotool's clicks and keys reach the program as Wayland
// input), and the program talks to weston only.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "game/new_game.h"
#include "tests/e2e/support/e2e.h"
#include "tests/support/tank_bitmaps.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr int kOutputWidth = 900;
constexpr int kOutputHeight = 700;

QImage grabScreen() {
  const ToolResult png = runTool(
      {"import", "-silent", "-window", "root", "-crop",
       std::to_string(kOutputWidth) + "x" + std::to_string(kOutputHeight) + "+0+0", "png:-"},
      10s);
  QImage image;
  image.loadFromData(reinterpret_cast<const uchar*>(png.out.data()),
                     static_cast<int>(png.out.size()), "PNG");
  return image.convertToFormat(QImage::Format_RGB32);
}

// Where the bare board's top-left corner shows on the screen (the compositor places the
// window), and the window's background there, which shows through the grid's red dots.
struct Found {
  QPoint client;
  QRgb background;
};

std::optional<Found> findBoard(const QImage& screen) {
  const QRgb white = qRgb(255, 255, 255);
  const QRgb black = qRgb(0, 0, 0);
  for (int top = 0; top + 500 < screen.height(); ++top) {
    for (int left = 0; left + 455 < screen.width(); ++left) {
      // The grid's corner: white, with the first dots four pixels right and down.
      if (screen.pixel(left, top) != white || screen.pixel(left + 4, top) != black ||
          screen.pixel(left, top + 4) != black || screen.pixel(left + 1, top + 1) != white) {
        continue;
      }
      const QRgb background = screen.pixel(left + 455, top + 500);
      const QImage bare = expectedBoard(game::MatchState{}, background);
      if (differingPixels(screen.copy(left, top, kBoardSize, kBoardSize), bare) == 0) {
        return Found{QPoint(left, top), background};
      }
    }
  }
  return std::nullopt;
}

void xdotool(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "xdotool");
  runTool(arguments, 10s);
}

// The menu is drawn by the compositor's client like the window, with no X window of its
// own to wait for: the screen changing after the right-click shows it is open.
bool chooseFromPopup(const QPoint& client, int downs) {
  const QImage before = grabScreen();
  xdotool({"mousemove", std::to_string(client.x() + 560), std::to_string(client.y() + 480), "click",
           "3"});
  if (!waitUntil([&] { return grabScreen() != before; }, 5s, 100ms)) return false;
  std::vector<std::string> keys = {"key", "--delay", "50"};
  for (int i = 0; i < downs; ++i) keys.push_back("Down");
  keys.push_back("Return");
  xdotool(keys);
  return true;
}

TEST(Wayland, DealsAndEndsThroughExit) {
  const fs::path runtime = getenv("XDG_RUNTIME_DIR");
  const std::string socket = "zhuklony-wayland-" + std::to_string(getpid());
  const Child weston(
      {"weston", "--backend=x11-backend.so", "--use-pixman", "--shell=kiosk-shell.so",
       "--no-config", "--socket=" + socket, "--width=" + std::to_string(kOutputWidth),
       "--height=" + std::to_string(kOutputHeight)},
      Child::Options{.output = runtime / "weston.log"});
  ASSERT_TRUE(waitUntil([&] { return fs::exists(runtime / socket); }, 10s))
      << "weston did not start:\n"
      << readFile(runtime / "weston.log");

  const fs::path folder = runtime / "wayland-cwd";
  fs::create_directories(folder);
  support::copyTankBitmaps(folder);
  Child program({ZHUKLONY_PROGRAM},
                Child::Options{.workingDirectory = folder,
                               .extraEnvironment = {"QT_QPA_PLATFORM=wayland",
                                                    "WAYLAND_DISPLAY=" + socket, "DISPLAY"},
                               .output = runtime / "wayland-program.log"});

  // Before the first deal the board is the bare grid.
  std::optional<Found> found;
  waitUntil(
      [&] {
        found = findBoard(grabScreen());
        return found.has_value() || !program.running();
      },
      15s, 200ms);
  ASSERT_TRUE(found.has_value()) << "no window on weston's screen:\n"
                                 << readFile(runtime / "wayland-program.log");
  const QPoint client = found->client;

  Replay replay;
  ASSERT_TRUE(chooseFromPopup(client, 2)) << "no pop-up menu";  // "ХОД!", "Новая игра"
  game::NewGame(replay.match);
  const QImage expected = expectedBoard(replay.match, found->background);
  int differing = -1;
  waitUntil(
      [&] {
        differing = differingPixels(
            grabScreen().copy(client.x(), client.y(), kBoardSize, kBoardSize), expected);
        return differing == 0;
      },
      5s, 100ms);
  EXPECT_EQ(differing, 0) << "the dealt tanks are not on their cells\n" << replay.match;

  ASSERT_TRUE(chooseFromPopup(client, 3)) << "no pop-up menu";  // "Выход"
  const std::optional<int> code = program.waitForExit(5s);
  ASSERT_TRUE(code.has_value()) << "still running after \"Выход\"";
  EXPECT_EQ(*code, 0);
  EXPECT_EQ(readFile(runtime / "wayland-program.log"), "");
}

}  // namespace
}  // namespace e2e
