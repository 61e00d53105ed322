// The game on Wayland, on weston and on GNOME's mutter: the compositor's output is a window
// of an X server of its own (its seat takes that server's input, so xdotool's clicks and keys
// there reach the program as Wayland input), and the program talks to the compositor only.
// The compositor places the window where it likes and leaves it the size the program asks for.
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

int differing(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height();
  int count = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
  }
  return count;
}

// The menu is drawn by the compositor's client like the window, with no X window of its
// own to wait for: it is open once the screen shows far more than the blinking text cursor
// of a focused field changed since the right-click.
bool chooseFromPopup(const Compositor& compositor, const QPoint& client, int downs) {
  const std::string x = std::to_string(client.x() + 560);
  const std::string y = std::to_string(client.y() + 480);
  // The cursor drawn at its new place first, so that it is no part of the change.
  compositor.xdotool({"mousemove", x, y});
  QImage before = compositor.screen();
  waitUntil(
      [&] {
        QImage next = compositor.screen();
        std::swap(before, next);
        return before == next;
      },
      5s, 100ms);
  compositor.xdotool({"click", "3"});
  constexpr int kMoreThanACursor = 300;
  if (!waitUntil([&] { return differing(compositor.screen(), before) > kMoreThanACursor; }, 5s,
                 100ms)) {
    return false;
  }
  std::vector<std::string> keys = {"key", "--delay", "50"};
  for (int i = 0; i < downs; ++i) keys.push_back("Down");
  keys.push_back("Return");
  compositor.xdotool(keys);
  return true;
}

class Wayland : public ::testing::TestWithParam<CompositorKind> {};

TEST_P(Wayland, DealsAndEndsThroughExit) {
  const fs::path runtime = getenv("XDG_RUNTIME_DIR");
  const Compositor compositor(GetParam(), "zhuklony-wayland-" + std::to_string(getpid()));
  ASSERT_EQ(compositor.problem(), "");

  const fs::path folder = runtime / "wayland-cwd";
  fs::create_directories(folder);
  support::copyTankBitmaps(folder);
  Child program(
      {ZHUKLONY_PROGRAM},
      Child::Options{.workingDirectory = folder,
                     .extraEnvironment = {"QT_QPA_PLATFORM=wayland",
                                          "WAYLAND_DISPLAY=" + compositor.socket(), "DISPLAY"},
                     .output = runtime / "wayland-program.log"});

  // Before the first deal the board is the bare grid.
  std::optional<Found> found;
  waitUntil(
      [&] {
        found = findBoard(compositor.screen());
        return found.has_value() || !program.running();
      },
      15s, 200ms);
  ASSERT_TRUE(found.has_value()) << "no window on " << nameOf(GetParam()) << "'s screen:\n"
                                 << readFile(runtime / "wayland-program.log");
  const QPoint client = found->client;

  Replay replay;
  ASSERT_TRUE(chooseFromPopup(compositor, client, 2)) << "no pop-up menu";  // "ХОД!", "Новая игра"
  game::NewGame(replay.match);
  const QImage expected = expectedBoard(replay.match, found->background);
  int wrong = -1;
  waitUntil(
      [&] {
        wrong = differingPixels(
            compositor.screen().copy(client.x(), client.y(), kBoardSize, kBoardSize), expected);
        return wrong == 0;
      },
      5s, 100ms);
  EXPECT_EQ(wrong, 0) << "the dealt tanks are not on their cells\n" << replay.match;

  ASSERT_TRUE(chooseFromPopup(compositor, client, 3)) << "no pop-up menu";  // "Выход"
  const std::optional<int> code = program.waitForExit(5s);
  ASSERT_TRUE(code.has_value()) << "still running after \"Выход\"";
  EXPECT_EQ(*code, 0);
  EXPECT_EQ(readFile(runtime / "wayland-program.log"), "");
}

INSTANTIATE_TEST_SUITE_P(On, Wayland,
                         ::testing::Values(CompositorKind::weston, CompositorKind::mutter),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

}  // namespace
}  // namespace e2e
