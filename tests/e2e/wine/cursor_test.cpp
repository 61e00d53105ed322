// The aim cursor as Wine shows it: the pointer's image over a tank beside its image over the
// bare board, read from the X server (XFixes), never compared with pixels of our own: what a
// cross-hair looks like is Wine's choice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "game/new_game.h"
#include "game/orders.h"
#include "pointer_image.h"
#include "tests/e2e/support/e2e.h"

namespace e2e {
namespace {

TEST(AimCursor, MarksTheEnemyTanksOnceATankIsSelected) {
  const Program program;
  ASSERT_TRUE(program.started()) << program.why();
  Replay replay;
  ASSERT_TRUE(dealNewGame(program, replay));
  const game::MatchState& match = replay.match;

  // An empty cell of the board: no tank on it or on the cells around it.
  int emptyColumn = -1;
  int emptyRow = 0;
  for (int c = 1; c < 14 && emptyColumn < 0; ++c) {
    for (int r = 1; r < 14 && emptyColumn < 0; ++r) {
      bool clear = true;
      for (int n = 1; n <= game::kTankCount; ++n) {
        const game::Tank& t = match.tank(n);
        clear = clear && (std::abs(t.column - c) > 1 || std::abs(t.row - r) > 1);
      }
      if (clear) {
        emptyColumn = c;
        emptyRow = r;
      }
    }
  }
  ASSERT_GE(emptyColumn, 0) << match;
  const auto shownOver = [&](int column, int row) {
    program.hover(cell(column, row));
    return pointerImage();
  };
  const std::optional<PointerImage> board = shownOver(emptyColumn, emptyRow);
  ASSERT_TRUE(board.has_value()) << "no cursor image from the X server";

  struct Case {
    const char* what;
    int tank;
    bool cross;
  };
  // Before any selection no tank is aimed at; then green's tank 1 is selected.
  const game::Tank& five = match.tank(5);
  EXPECT_EQ(shownOver(five.column, five.row), board) << "an enemy before a selection";
  const game::Tank& one = match.tank(1);
  program.click(cell(one.column, one.row));
  game::ClickTank(replay.match, 1);
  ASSERT_EQ(waitForBoard(program, match), 0) << match;
  for (const Case& c : {Case{"an enemy", 4, true}, Case{"another enemy", 6, true},
                        Case{"an own tank", 2, false}, Case{"the selected tank", 1, false}}) {
    const game::Tank& t = match.tank(c.tank);
    const std::optional<PointerImage> shown = shownOver(t.column, t.row);
    ASSERT_TRUE(shown.has_value()) << c.what;
    EXPECT_EQ(*shown != *board, c.cross) << c.what;
  }
  // Over the bare board again it is the board's own cursor.
  EXPECT_EQ(shownOver(emptyColumn, emptyRow), board);

  ASSERT_TRUE(program.choose(PopupItem::Exit));
  expectExitCodeZero(program);
}

}  // namespace
}  // namespace e2e
