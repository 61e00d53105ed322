/*
 * Checks the deal and the defeat test through the fields they leave in a MatchState. Random
 * numbers come from whichever generator a ScopedGenerator has put in place, so each dealing test
 * builds its generator, then the scope, and only then deals. A scripted generator pins one exact
 * board, while LongRandom serves the checks that do not depend on particular numbers.
 */
#include <gtest/gtest.h>

#include "game/computer_turn.h"
#include "game/new_game.h"
#include "tests/support/rules.h"

using game::MatchState;
using game::Tank;

TEST(NewGame, DealsTwentyFourDrawsInTableOrder) {
  ScriptedGenerator script(support::pinnedDeal());
  game::ScopedGenerator use(script);
  MatchState s;
  game::NewGame(s);

  // Six tanks take four draws each: life, power, column and row. Radius needs no draw because it
  // is what the other two leave of ten: life 4 and power 4 give tank 4 a radius of 2.
  EXPECT_EQ(script.draws, 24);
  const std::array<Tank, 6> expected = {{
      // life, power, radius, column, row
      {1, 1, 8, 0, 11},
      {2, 3, 5, 7, 13},
      {3, 2, 5, 14, 10},
      {4, 4, 2, 1, 2},
      {1, 2, 7, 8, 4},
      {2, 3, 5, 10, 1},
  }};
  EXPECT_EQ(s.tanks, expected) << s;
  EXPECT_EQ(s.gameStarted, 1);
  EXPECT_EQ(s.sideToMove, game::Green);
  EXPECT_EQ(s.selectedTank, 0);
}

TEST(NewGame, StartsACleanTurnAndKeepsTheRest) {
  MatchState s;
  // The turn fields start at values a fresh state does not have, so a reset that went missing
  // would show below.
  s.sideToMove = game::Red;
  s.selectedTank = 5;
  s.hasFired = 1;
  s.moveCounter = -1;
  s.selectedLife = 3;
  s.selectedPower = 2;
  s.selectedRadius = 5;
  s.freeMove = 1;
  s.hoverColumn = 4;
  s.hoverRow = 7;
  game::LongRandom generator;
  game::ScopedGenerator use(generator);
  game::NewGame(s);

  // A spent shot or budget from the previous game must not carry into Green's first turn.
  EXPECT_EQ(s.hasFired, 0);
  EXPECT_EQ(s.moveCounter, 0);
  EXPECT_EQ(s.sideToMove, game::Green);
  EXPECT_EQ(s.selectedTank, 0);
  EXPECT_EQ(s.gameStarted, 1);
  // The snapshot, the debug switch and the hover cell are not the deal's business.
  EXPECT_EQ(s.selectedLife, 3);
  EXPECT_EQ(s.selectedPower, 2);
  EXPECT_EQ(s.selectedRadius, 5);
  EXPECT_EQ(s.freeMove, 1);
  EXPECT_EQ(s.hoverColumn, 4);
  EXPECT_EQ(s.hoverRow, 7);
}

TEST(NewGame, RealDealsKeepEveryTankInItsBlockWithNumbersSummingToTen) {
  game::LongRandom generator;
  game::ScopedGenerator use(generator);
  // Lowest column and row of each tank's five-by-five block, indexed by tank number less one. Tank
  // 5, for example, must land in columns 5 to 9 and rows 0 to 4.
  const int blockColumn[6] = {0, 5, 10, 0, 5, 10};
  const int blockRow[6] = {10, 10, 10, 0, 0, 0};
  MatchState s;
  for (int deal = 0; deal < 500; ++deal) {
    game::NewGame(s);
    for (int n = 1; n <= 6; ++n) {
      const Tank& t = s.tank(n);
      SCOPED_TRACE(testing::Message() << "deal " << deal << " tank " << n << '\n' << s);
      ASSERT_GE(t.column, blockColumn[n - 1]);
      ASSERT_LT(t.column, blockColumn[n - 1] + 5);
      ASSERT_GE(t.row, blockRow[n - 1]);
      ASSERT_LT(t.row, blockRow[n - 1] + 5);
      ASSERT_GE(t.life, 1);
      ASSERT_LE(t.life, 4);
      ASSERT_GE(t.power, 1);
      ASSERT_LE(t.power, 4);
      ASSERT_EQ(t.life + t.power + t.radius, 10);
    }
  }
}

TEST(NewGame, SameCommandsDealTheSameGamesAndAComputerTurnShiftsTheNext) {
  // Returns the second deal. A new generator per call starts every run at the same point of the
  // sequence; the computer turn uses up one draw, so the deal after it starts one draw later.
  auto play = [](bool computerTurnBetween) {
    game::LongRandom generator;  // a fresh run
    game::ScopedGenerator use(generator);
    MatchState s;
    game::NewGame(s);
    if (computerTurnBetween) game::ComputerTurn(s, [] {});
    game::NewGame(s);
    return s;
  };
  EXPECT_EQ(play(false), play(false));
  EXPECT_EQ(play(true), play(true));
  EXPECT_NE(play(true).tanks, play(false).tanks);
}

TEST(SideDefeated, NeedsAStartedGameAndEveryTankOfTheSideDown) {
  struct Case {
    std::int32_t started;
    std::array<std::int32_t, 6> lives;
    bool green;
    bool red;
  };
  const Case cases[] = {
      {0, {0, 0, 0, 0, 0, 0}, false, false},   // before the first game
      {1, {1, 2, 3, 0, -2, -1}, false, true},  // red all at or below zero
      {1, {1, 2, 3, 0, 1, -1}, false, false},  // one red still alive
      {1, {0, -4, 0, 2, 2, 2}, true, false},   // green down, red alive
      {1, {0, 0, 0, 0, 0, 0}, true, true},     // both down
      {1, {0, -1, 1, 0, 0, 0}, false, true},   // only tank 3 alive
      {1, {0, 0, 0, -2, 0, 2}, true, false},   // only tank 6 alive
  };
  for (const Case& c : cases) {
    MatchState s;
    s.gameStarted = c.started;
    for (int n = 1; n <= 6; ++n) s.tank(n).life = c.lives[n - 1];
    // Both sides are asked about the same board, since one side being down does not rule out the
    // other.
    EXPECT_EQ(game::SideDefeated(s, game::Green), c.green) << s;
    EXPECT_EQ(game::SideDefeated(s, game::Red), c.red) << s;
  }
}
