// A high-density screen: with QT_SCALE_FACTOR=2 the window is twice the size and its
// pictures stay pixel art, every pixel a sharp 2 x 2 block; text is drawn at the larger
// size by the font, not enlarged.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "expected.h"
#include "game/new_game.h"
#include "program.h"

namespace e2e {
namespace {

// Screen pixels in `area` (window pixels) of a scale-2 shot that are not the pixel of
// `expected` they enlarge.
int offTheBlocks(const QImage& shot, const QImage& expected, const Rect& area) {
  int count = 0;
  for (int y = 2 * area.top; y < 2 * (area.top + area.height); ++y) {
    for (int x = 2 * area.left; x < 2 * (area.left + area.width); ++x) {
      count += shot.pixel(x, y) != expected.pixel(x / 2 - area.left, y / 2 - area.top) ? 1 : 0;
    }
  }
  return count;
}

TEST(ScaleTwo, WindowTwiceTheSizeWithSharpPictures) {
  const Program normal;
  ASSERT_TRUE(normal.started()) << normal.why();
  const QImage normalShot = normal.clientShot();
  ASSERT_TRUE(normal.choose(PopupItem::Exit));
  ASSERT_EQ(normal.waitForExit(5s), 0);

  const Program program(Program::Options{.extraEnvironment = {"QT_SCALE_FACTOR=2"}, .scale = 2});
  ASSERT_TRUE(program.started()) << program.why();
  EXPECT_EQ(program.mainWindow().width, 2 * kClientWidth);
  EXPECT_EQ(program.mainWindow().height, 2 * normal.mainWindow().height);

  Replay replay;
  ASSERT_TRUE(program.choose(PopupItem::NewGame));
  game::NewGame(replay.match);
  const QRgb background = normalShot.pixel(455, 500);
  const QImage board = expectedBoard(replay.match, background);
  int differing = -1;
  QImage shot;
  waitUntil(
      [&] {
        shot = program.clientShot();
        differing = offTheBlocks(shot, board, {0, 0, kBoardSize, kBoardSize});
        return differing == 0;
      },
      5s, 50ms);
  EXPECT_EQ(differing, 0) << "board and tanks are not sharp 2 x 2 blocks\n" << replay.match;

  // The direction buttons' glyphs and the four-arrow picture, against the same places in
  // the window at scale 1.
  for (const Rect& picture : {kImage8, Rect{kUpButton.left + 7, kUpButton.top + 7, 16, 16},
                              Rect{kLeftButton.left + 7, kLeftButton.top + 7, 16, 16}}) {
    const QImage normalPicture =
        normalShot.copy(picture.left, picture.top, picture.width, picture.height);
    EXPECT_EQ(offTheBlocks(shot, normalPicture, picture), 0)
        << "at " << picture.left << "," << picture.top;
  }
  std::filesystem::create_directories(SCREENSHOT_DIR);
  program.windowShot().save(SCREENSHOT_DIR "/scale-2.png");

  ASSERT_TRUE(program.choose(PopupItem::Exit));
  const std::optional<int> code = program.waitForExit(5s);
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 0);
}

}  // namespace
}  // namespace e2e
