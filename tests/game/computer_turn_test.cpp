#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "game/computer_turn.h"
#include "tests/support/rules.h"

using game::MatchState;
using game::Tank;

namespace {

// Runs one computer turn with the given draw and keeps the state seen after every order.
struct Turn {
  std::vector<MatchState> afterEachOrder;
  int draws = 0;
};

Turn play(MatchState& s, std::int32_t draw) {
  ScriptedGenerator script({draw});
  game::ScopedGenerator use(script);
  Turn turn;
  game::ComputerTurn(s, [&] { turn.afterEachOrder.push_back(s); });
  turn.draws = script.draws;
  return turn;
}

// Every tank alive; green on rows 12, 5, 5; red far away on row 0 unless moved.
MatchState sample() {
  return stateWith({{
      {3, 3, 4, 2, 12},
      {3, 3, 4, 7, 5},
      {3, 3, 4, 12, 5},
      {2, 2, 6, 2, 0},
      {2, 2, 6, 7, 0},
      {2, 2, 6, 12, 0},
  }});
}

}  // namespace

TEST(ComputerTurn, DrawsOnceFirstThenMovesTheChosenTankAndPasses) {
  MatchState s = sample();
  const Turn turn = play(s, 1);  // chooses tank 2
  EXPECT_EQ(turn.draws, 1);
  ASSERT_EQ(turn.afterEachOrder.size(), 5u);  // move, three shots, pass
  const MatchState& afterMove = turn.afterEachOrder[0];
  EXPECT_EQ(afterMove.selectedTank, 2);
  EXPECT_EQ(afterMove.tank(2).row, 4);  // tank 1 on row 12 made the test true; tank 2 moved
  EXPECT_EQ(afterMove.tank(1).row, 12);
  EXPECT_EQ(afterMove.moveCounter, -1);
  EXPECT_EQ(s.sideToMove, game::Red);
  EXPECT_EQ(s.selectedTank, 0);
  EXPECT_EQ(s.moveCounter, 0);
}

TEST(ComputerTurn, AdvanceTestSplitsTheBoardBetweenRowsSevenAndEight) {
  struct Case {
    const char* what;
    std::int32_t side;
    std::array<std::int32_t, 3> rows;  // rows of the three tanks of the side to move
    bool advances;
  };
  const Case cases[] = {
      {"green all in rows 0-7", game::Green, {7, 0, 3}, false},
      {"green with one on row 8", game::Green, {7, 8, 3}, true},
      {"red with one on row 7", game::Red, {8, 14, 7}, true},
      {"red all in rows 8-14", game::Red, {8, 14, 9}, false},
  };
  for (const Case& c : cases) {
    MatchState s = sample();
    s.sideToMove = c.side;
    const std::int32_t first = c.side == game::Green ? 1 : 4;
    for (int i = 0; i < 3; ++i) s.tank(first + i).row = c.rows[i];
    const Turn turn = play(s, 0);
    EXPECT_EQ(turn.afterEachOrder.size(), c.advances ? 5u : 4u) << c.what;
    const std::int32_t expectedRow =
        c.rows[0] + (c.advances ? (c.side == game::Green ? -1 : 1) : 0);
    EXPECT_EQ(s.tank(first).row, expectedRow) << c.what;
  }
}

TEST(ComputerTurn, MoveIsAppliedEvenWhenTheChosenTankCannotGo) {
  MatchState s = sample();
  s.tank(1).row = 0;  // the chosen tank, on the top edge
  s.tank(2).row = 9;  // makes the advance test true
  const Turn turn = play(s, 0);
  ASSERT_EQ(turn.afterEachOrder.size(), 5u);
  EXPECT_EQ(turn.afterEachOrder[0].tank(1).row, 0);
  EXPECT_EQ(turn.afterEachOrder[0].moveCounter, -1);
}

TEST(ComputerTurn, FiresAtTheFirstLivingEnemyInRangeInNumberOrder) {
  struct Case {
    const char* what;
    std::array<Tank, 3> red;
    std::array<std::int32_t, 3> livesAfter;
    int hitAtOrder;  // index into afterEachOrder where the hit shows; -1 for none
  };
  // The chosen tank 1 stands at 2,7 with power 3 and radius 4; no advance (rows <= 7).
  const Case cases[] = {
      {"4 and 5 in range", {{{4, 1, 5, 2, 4}, {4, 1, 5, 4, 6}, {4, 1, 5, 14, 0}}}, {1, 4, 4}, 0},
      {"only 5 and 6 in range",
       {{{4, 1, 5, 2, 0}, {4, 1, 5, 4, 6}, {4, 1, 5, 2, 8}}},
       {4, 1, 4},
       1},
      {"wrecked 4 in range does not swallow the shot",
       {{{-1, 1, 5, 2, 5}, {4, 1, 5, 4, 6}, {4, 1, 5, 14, 0}}},
       {-1, 1, 4},
       1},
      {"nothing in range", {{{4, 1, 5, 2, 0}, {4, 1, 5, 14, 0}, {4, 1, 5, 14, 14}}}, {4, 4, 4}, -1},
  };
  for (const Case& c : cases) {
    MatchState s = stateWith(
        {{{3, 3, 4, 2, 7}, {3, 3, 4, 7, 7}, {3, 3, 4, 12, 7}, c.red[0], c.red[1], c.red[2]}});
    const Turn turn = play(s, 0);
    ASSERT_EQ(turn.afterEachOrder.size(), 4u) << c.what;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.tank(4 + i).life, c.livesAfter[i]) << c.what;
    for (int k = 0; k < 3; ++k) {
      const bool hitSoFar = c.hitAtOrder >= 0 && k >= c.hitAtOrder;
      EXPECT_EQ(turn.afterEachOrder[k].hasFired, hitSoFar ? 1 : 0) << c.what << " order " << k;
    }
    EXPECT_EQ(s.hasFired, 0) << c.what << ": the pass clears the shot";
  }
}

TEST(ComputerTurn, AWreckedChosenTankFiresNothing) {
  MatchState s = sample();
  s.tank(3) = {0, 3, 4, 12, 2};  // chosen, and tank 6 is two cells away
  play(s, 2);
  EXPECT_EQ(s.tank(6).life, 2);
}

TEST(ComputerTurn, KeepsTheSnapshotAndPlaysBothSidesInTurn) {
  MatchState s = sample();
  s.selectedLife = 9;
  s.selectedPower = 8;
  s.selectedRadius = 7;
  play(s, 0);
  EXPECT_EQ(s.sideToMove, game::Red);
  const Turn red = play(s, 2);
  EXPECT_EQ(red.afterEachOrder.front().selectedTank, 6);
  EXPECT_EQ(s.sideToMove, game::Green);
  EXPECT_EQ(s.selectedLife, 9);
  EXPECT_EQ(s.selectedPower, 8);
  EXPECT_EQ(s.selectedRadius, 7);
}

TEST(ComputerTurn, BeforeTheFirstGameItOnlyPasses) {
  MatchState s;
  const Turn turn = play(s, 1);
  EXPECT_EQ(turn.draws, 1);
  EXPECT_EQ(turn.afterEachOrder.size(), 4u);
  EXPECT_EQ(turn.afterEachOrder.front().selectedTank, 2);
  MatchState expected;
  expected.sideToMove = game::Red;
  EXPECT_EQ(s, expected);
}

TEST(ComputerTurn, AFailingRedrawEndsTheTurnWithTheOrdersSoFar) {
  MatchState s = sample();
  s.tank(4) = {2, 2, 6, 2, 10};  // in range of the chosen tank 1 once it has moved
  ScriptedGenerator script({0});
  game::ScopedGenerator use(script);
  int calls = 0;
  EXPECT_THROW(game::ComputerTurn(s,
                                  [&] {
                                    if (++calls == 2) throw std::runtime_error("redraw");
                                  }),
               std::runtime_error);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(s.tank(1).row, 11);          // the move stands
  EXPECT_EQ(s.tank(4).life, -1);         // the shot whose redraw failed stands
  EXPECT_EQ(s.sideToMove, game::Green);  // not passed
  EXPECT_EQ(s.selectedTank, 1);
  EXPECT_EQ(s.hasFired, 1);
}
