// A high-density screen: with QT_SCALE_FACTOR=2 the window is twice the size and its
// pictures stay pixel art, every pixel a sharp 2 x 2 block; text is drawn at the larger
// size by the font, not enlarged.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "game/new_game.h"
#include "tests/e2e/support/e2e.h"

namespace e2e {
namespace {

// Screen pixels in `area` (window pixels) of a shot at `scale` that are not the pixel of
// `expected` they enlarge.
int offTheBlocks(const QImage& shot, const QImage& expected, const Rect& area, int scale) {
  if (shot.width() < scale * (area.left + area.width) ||
      shot.height() < scale * (area.top + area.height)) {
    return scale * scale * area.width * area.height;
  }
  int count = 0;
  for (int y = scale * area.top; y < scale * (area.top + area.height); ++y) {
    for (int x = scale * area.left; x < scale * (area.left + area.width); ++x) {
      count += shot.pixel(x, y) != expected.pixel(x / scale - area.left, y / scale - area.top);
    }
  }
  return count;
}

bool hasBlack(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) == qRgb(0, 0, 0)) return true;
    }
  }
  return false;
}

// Deals the first game and returns the client area once the board shows it and the
// direction buttons have followed (their timer ticks every 100 ms).
QImage dealtShot(const Program& program, int scale) {
  Replay replay;
  if (!program.choose(PopupItem::NewGame)) return {};
  game::NewGame(replay.match);
  QImage shot;
  int differing = -1;
  waitUntil(
      [&] {
        shot = program.clientShot();
        const QImage board = expectedBoard(replay.match, shot.pixel(455 * scale, 500 * scale));
        differing = offTheBlocks(shot, board, {0, 0, kBoardSize, kBoardSize}, scale);
        return differing == 0;
      },
      kPatience, 50ms);
  EXPECT_EQ(differing, 0) << "at scale " << scale << " the board is not the dealt one, in sharp "
                          << scale << " x " << scale << " blocks\n"
                          << replay.match;
  std::this_thread::sleep_for(300ms);
  return program.clientShot();
}

TEST(ScaleTwo, WindowTwiceTheSizeWithSharpPictures) {
  QImage normalShot;
  int normalHeight = 0;
  {
    const Program normal;
    ASSERT_TRUE(normal.started()) << normal.why();
    normalHeight = normal.mainWindow().height;
    normalShot = dealtShot(normal, 1);
    ASSERT_TRUE(normal.choose(PopupItem::Exit));
    ASSERT_EQ(normal.waitForExit(5s), 0);
  }

  const Program program(Program::Options{.extraEnvironment = {"QT_SCALE_FACTOR=2"}, .scale = 2});
  ASSERT_TRUE(program.started()) << program.why();
  EXPECT_EQ(program.mainWindow().width, 2 * kClientWidth);
  EXPECT_EQ(program.mainWindow().height, 2 * normalHeight);
  const QImage shot = dealtShot(program, 2);

  // The direction buttons' glyphs, against the same places in the window at scale 1. (The
  // four-arrow picture is shrunk into its control, so at scale 2 it is shrunk less: no
  // whole-pixel enlargement of the small one.)
  for (const Rect& glyph : {Rect{kUpButton.left + 7, kUpButton.top + 7, 16, 16},
                            Rect{kLeftButton.left + 7, kLeftButton.top + 7, 16, 16},
                            Rect{kRightButton.left + 7, kRightButton.top + 7, 16, 16},
                            Rect{kDownButton.left + 7, kDownButton.top + 7, 16, 16}}) {
    const QImage normalGlyph = normalShot.copy(glyph.left, glyph.top, 16, 16);
    ASSERT_TRUE(hasBlack(normalGlyph)) << "no arrow at " << glyph.left << "," << glyph.top;
    EXPECT_EQ(offTheBlocks(shot, normalGlyph, glyph, 2), 0)
        << "glyph at " << glyph.left << "," << glyph.top;
  }
  std::filesystem::create_directories(SCREENSHOT_DIR);
  program.windowShot().save(SCREENSHOT_DIR "/scale-2.png");

  ASSERT_TRUE(program.choose(PopupItem::Exit));
  expectExitCodeZero(program);
}

}  // namespace
}  // namespace e2e
