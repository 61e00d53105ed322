// What the window should show, worked out independently of the window: the match by
// the rules themselves replaying the test's commands from a fresh generator (as a
// fresh process has), and the board as pixels from the grid's pattern and the bitmaps.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "game/match_state.h"
#include "game/random.h"

namespace e2e {

// The program's match, replayed: construct it when the program starts and apply the
// same commands in the same order.
class Replay {
 public:
  Replay() : scope_(generator_) {}
  game::MatchState match;

 private:
  game::LongRandom generator_;
  game::ScopedGenerator scope_;
};

inline constexpr int kBoardSize = 450;

// The bitmap file of tank n (1 to 6), plain or highlighted, from the assets.
QImage tankBitmap(int n, bool highlighted);

// The 450 x 450 board: the dotted grid (red dots showing the window's background) and
// each living tank's bitmap on its cell, highlighted when selected, later tanks on top.
QImage expectedBoard(const game::MatchState& match, QRgb background);

// Pixels of the board area of a client-area shot that differ from the expected board.
int differingPixels(const QImage& clientShot, const QImage& board);

// Pixels in which two pictures differ; pictures of different sizes, in every pixel of both.
int imageDifference(const QImage& a, const QImage& b);

// The window's background colour in a client-area shot.
QRgb background(const QImage& clientShot);

// Saves a picture beside the test's other screenshots, as <what>.png.
void save(const QImage& image, const std::string& what);

class Program;
// Looks at the screen until the board shows the match; the differing pixels of the
// last look. A board that never matches is saved beside what was expected.
int waitForBoard(const Program& program, const game::MatchState& match);

// Deals through the pop-up menu ("Новая игра"), deals the same in `replay`, and waits until
// the board shows that deal.
::testing::AssertionResult dealNewGame(const Program& program, Replay& replay);

}  // namespace e2e
