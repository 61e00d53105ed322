#include <gtest/gtest.h>

#include "game/orders.h"
#include "tests/support/rules.h"

using game::MatchState;
using game::Tank;

namespace game {
// Failures name a tank's numbers rather than its bytes.
void PrintTo(const Tank& t, std::ostream* out) {
  *out << "{life " << t.life << ", power " << t.power << ", radius " << t.radius << ", at "
       << t.column << ',' << t.row << '}';
}
}  // namespace game

TEST(InRange, StraightLineDistanceWithInclusiveBound) {
  struct Case {
    int sc, sr, tc, tr, radius;
    bool expected;
  };
  const Case cases[] = {
      {3, 14, 0, 10, 5, true},  // 3-4-5 triangle, exactly at the radius
      {3, 14, 0, 10, 4, false},
      {0, 10, 3, 14, 5, true},  // same distance the other way round
      {5, 5, 6, 6, 2, true},    // diagonal neighbour, sqrt 2
      {5, 5, 6, 6, 1, false},
      {5, 5, 7, 6, 2, false},  // two columns and a row: sqrt 5
      {5, 5, 7, 6, 3, true},
      {4, 4, 4, 4, 0, true},     // same cell, radius 0
      {4, 4, 4, 4, -1, false},   // a negative radius reaches nothing
      {0, 0, 14, 14, 20, true},  // corner to corner, 19.8
      {0, 0, 14, 14, 19, false},
      {0, 0, 46341, 0, 100000, false},  // the square wraps negative: no root, no hit, no crash
  };
  for (const Case& c : cases) {
    EXPECT_EQ(game::inRange(c.sc, c.sr, c.tc, c.tr, c.radius), c.expected)
        << c.sc << ',' << c.sr << " -> " << c.tc << ',' << c.tr << " radius " << c.radius;
  }
}

namespace {

// Green tanks at the bottom, red at the top; tank 2 (power 3, radius 5) at 7,12.
MatchState board() {
  return stateWith({{
      {2, 2, 6, 2, 12},
      {2, 3, 5, 7, 12},
      {3, 3, 4, 12, 12},
      {4, 1, 5, 7, 8},  // 4 rows above tank 2: in range
      {3, 2, 5, 7, 6},  // 6 rows above: out of range for radius 5
      {2, 4, 4, 12, 2},
  }});
}

}  // namespace

TEST(ClickTank, SelectingCopiesTheSnapshotAndMayChangeFreely) {
  MatchState s = board();
  game::ClickTank(s, 2);
  EXPECT_EQ(s.selectedTank, 2);
  EXPECT_EQ(s.selectedLife, 2);
  EXPECT_EQ(s.selectedPower, 3);
  EXPECT_EQ(s.selectedRadius, 5);
  game::ClickTank(s, 3);
  EXPECT_EQ(s.selectedTank, 3);
  EXPECT_EQ(s.selectedRadius, 4);

  // Red's tanks select only on Red's turn, and only red ones.
  s = board();
  s.sideToMove = game::Red;
  game::ClickTank(s, 1);  // a shot with nothing selected: nothing happens
  EXPECT_EQ(s, [] {
    MatchState r = board();
    r.sideToMove = game::Red;
    return r;
  }());
  game::ClickTank(s, 6);
  EXPECT_EQ(s.selectedTank, 6);
  EXPECT_EQ(s.selectedPower, 4);
}

TEST(ClickTank, OneHitPerTurnAndMissesAreFree) {
  MatchState s = board();
  game::ClickTank(s, 2);
  game::ClickTank(s, 5);  // out of range: a miss keeps the shot
  EXPECT_EQ(s.tank(5).life, 3);
  EXPECT_EQ(s.hasFired, 0);
  game::ClickTank(s, 4);  // in range: hit for tank 2's power
  EXPECT_EQ(s.tank(4).life, 1);
  EXPECT_EQ(s.hasFired, 1);
  game::ClickTank(s, 4);  // a second hit is refused
  EXPECT_EQ(s.tank(4).life, 1);
  game::ClickTank(s, 3);  // own tanks still select after the hit
  EXPECT_EQ(s.selectedTank, 3);
  EXPECT_EQ(s.selectedLife, 3);
  // The snapshot of the shooter is not refreshed by the hit, and the shooter stays selected.
  s = board();
  game::ClickTank(s, 2);
  game::ClickTank(s, 4);
  EXPECT_EQ(s.selectedTank, 2);
}

TEST(ClickTank, WrecksNeitherShootNorTakeHits) {
  struct Case {
    const char* what;
    std::int32_t shooterLife;
    std::int32_t targetLife;
    std::int32_t targetLifeAfter;
    std::int32_t hasFiredAfter;
  };
  const Case cases[] = {
      {"living shooter, living target", 2, 4, 1, 1}, {"wrecked shooter", 0, 4, 4, 0},
      {"shooter far below zero", -3, 4, 4, 0},       {"wrecked target", 2, 0, 0, 0},
      {"target below zero", 2, -1, -1, 0},
  };
  for (const Case& c : cases) {
    MatchState s = board();
    s.tank(2).life = c.shooterLife;
    s.tank(4).life = c.targetLife;
    game::ClickTank(s, 2);  // a wreck can still be selected
    EXPECT_EQ(s.selectedTank, 2) << c.what;
    game::ClickTank(s, 4);
    EXPECT_EQ(s.tank(4).life, c.targetLifeAfter) << c.what;
    EXPECT_EQ(s.hasFired, c.hasFiredAfter) << c.what;
  }
  // A refused shot at a wreck leaves the shot for a living tank.
  MatchState s = board();
  s.tank(5) = {3, 2, 5, 7, 9};  // alive and in range
  s.tank(4).life = 0;
  game::ClickTank(s, 2);
  game::ClickTank(s, 4);
  game::ClickTank(s, 5);
  EXPECT_EQ(s.tank(5).life, 0);
  EXPECT_EQ(s.hasFired, 1);
}

TEST(ClickIsShot, EnemyOfTheSideToMoveWithNoShotYetAndOwnTankSelected) {
  struct Case {
    const char* what;
    std::int32_t side;
    std::int32_t selected;
    std::int32_t hasFired;
    std::int32_t clicked;
    bool shot;
  };
  const Case cases[] = {
      {"green fires at red", game::Green, 2, 0, 5, true},  // out of range: still a shot, a miss
      {"red fires at green", game::Red, 6, 0, 1, true},
      {"own tank", game::Green, 2, 0, 3, false},
      {"nothing selected", game::Green, 0, 0, 4, false},
      {"shot already made", game::Green, 2, 1, 4, false},
      {"stale selection of the other side", game::Red, 2, 0, 1, false},
      {"no such tank", game::Green, 2, 0, 7, false},
      {"tank 0", game::Green, 2, 0, 0, false},
  };
  for (const Case& c : cases) {
    MatchState s = board();
    s.sideToMove = c.side;
    s.selectedTank = c.selected;
    s.hasFired = c.hasFired;
    EXPECT_EQ(game::ClickIsShot(s, c.clicked), c.shot) << c.what;
  }
  // Wrecks do not change what a click is: the shot is made and refused.
  MatchState s = board();
  s.selectedTank = 2;
  s.tank(2).life = 0;
  s.tank(4).life = 0;
  EXPECT_TRUE(game::ClickIsShot(s, 4));
}

TEST(ClickTank, BeforeTheFirstGameEverythingSitsOnOneCell) {
  MatchState s;
  game::ClickTank(s, 1);
  EXPECT_EQ(s.selectedTank, 1);
  game::ClickTank(s, 4);  // distance 0, but both tanks are at life 0: no hit
  EXPECT_EQ(s.tank(4).life, 0);
  EXPECT_EQ(s.hasFired, 0);
}

TEST(Moves, EachMoveStepsTheSelectedTankAndSpendsOneMove) {
  using Order = void (*)(MatchState&);
  struct Case {
    const char* name;
    Order order;
    std::int32_t column;
    std::int32_t row;
  };
  const Case cases[] = {
      {"up", game::MoveUp, 7, 11},
      {"down", game::MoveDown, 7, 13},
      {"left", game::MoveLeft, 6, 12},
      {"right", game::MoveRight, 8, 12},
  };
  for (const Case& c : cases) {
    MatchState s = board();
    game::ClickTank(s, 2);
    const MatchState before = s;
    c.order(s);
    EXPECT_EQ(s.tank(2).column, c.column) << c.name;
    EXPECT_EQ(s.tank(2).row, c.row) << c.name;
    EXPECT_EQ(s.moveCounter, -1) << c.name;
    // Nothing else moved.
    for (int n : {1, 3, 4, 5, 6}) EXPECT_EQ(s.tank(n), before.tank(n)) << c.name << " tank " << n;
    // The budget is spent: a second move in any direction is refused.
    const MatchState spent = s;
    for (const Case& again : cases) {
      again.order(s);
      EXPECT_EQ(s, spent) << c.name << " then " << again.name;
    }
  }
}

TEST(Moves, BudgetCountsDownFromWhatTheTurnHas) {
  MatchState s = board();
  s.moveCounter = 2;  // as the debug panel would leave it
  game::ClickTank(s, 2);
  game::MoveDown(s);
  game::MoveDown(s);
  game::MoveRight(s);
  EXPECT_EQ(s.tank(2).row, 14);
  EXPECT_EQ(s.tank(2).column, 8);
  EXPECT_EQ(s.moveCounter, -1);
  game::MoveDown(s);
  EXPECT_EQ(s.tank(2).row, 14);
  EXPECT_EQ(s.moveCounter, -1);
}

TEST(Moves, EdgesHoldForAllThreeTanksOfTheSideAndTheMoveIsStillSpent) {
  // Tank 1 moves; tank 3 of the same side rests on the edge the move heads for and must
  // stay there, whether tank 1 reaches that edge too or stops short of it.
  struct Case {
    const char* name;
    void (*order)(MatchState&);
    Tank start;
    Tank end;
    std::int32_t restColumn;
    std::int32_t restRow;
  };
  const Case cases[] = {
      {"up at row 0", game::MoveUp, {1, 1, 8, 3, 0}, {1, 1, 8, 3, 0}, 12, 0},
      {"down at row 14", game::MoveDown, {1, 1, 8, 3, 14}, {1, 1, 8, 3, 14}, 12, 14},
      {"left at column 0", game::MoveLeft, {1, 1, 8, 0, 5}, {1, 1, 8, 0, 5}, 0, 9},
      {"right at column 14", game::MoveRight, {1, 1, 8, 14, 5}, {1, 1, 8, 14, 5}, 14, 9},
      {"up beside row 0", game::MoveUp, {1, 1, 8, 3, 5}, {1, 1, 8, 3, 4}, 12, 0},
      {"down beside row 14", game::MoveDown, {1, 1, 8, 3, 5}, {1, 1, 8, 3, 6}, 12, 14},
      {"left beside column 0", game::MoveLeft, {1, 1, 8, 3, 5}, {1, 1, 8, 2, 5}, 0, 9},
      {"right beside column 14", game::MoveRight, {1, 1, 8, 3, 5}, {1, 1, 8, 4, 5}, 14, 9},
  };
  for (const Case& c : cases) {
    MatchState s = board();
    s.tank(1) = c.start;
    s.tank(3).column = c.restColumn;
    s.tank(3).row = c.restRow;
    const Tank resting = s.tank(3);
    game::ClickTank(s, 1);
    c.order(s);
    EXPECT_EQ(s.tank(1), c.end) << c.name;
    EXPECT_EQ(s.tank(3), resting) << c.name;
    EXPECT_EQ(s.moveCounter, -1) << c.name;
  }
  // A tank of the side that is off the board is pulled back by the next move,
  // whichever tank that move is for.
  MatchState s = board();
  s.tank(3).row = -1;
  game::ClickTank(s, 1);
  game::MoveUp(s);
  EXPECT_EQ(s.tank(3).row, 0);
  EXPECT_EQ(s.tank(1).row, 11);
}

TEST(Moves, WithoutASelectionNothingMovesButTheBudgetIsSpent) {
  MatchState s = board();
  const MatchState before = s;
  game::MoveDown(s);
  EXPECT_EQ(s.tanks, before.tanks);
  EXPECT_EQ(s.moveCounter, -1);

  // A red move never touches green tanks, and a stale selection of the other side moves nothing.
  s = board();
  s.sideToMove = game::Red;
  s.selectedTank = 2;
  game::MoveUp(s);
  EXPECT_EQ(s.tanks, before.tanks);
}

TEST(GrantFreeMoves, AddsTenMovesAndFreesTheMovesForTheRestOfTheGame) {
  MatchState s = board();
  game::ClickTank(s, 2);
  game::MoveUp(s);
  const MatchState before = s;
  game::GrantFreeMoves(s);
  EXPECT_EQ(s.moveCounter, 9);
  EXPECT_EQ(s.freeMove, 1);
  MatchState onlyThose = before;
  onlyThose.moveCounter = s.moveCounter;
  onlyThose.freeMove = s.freeMove;
  EXPECT_EQ(s, onlyThose) << "the grant changes nothing else";
  game::GrantFreeMoves(s);
  EXPECT_EQ(s.moveCounter, 19);
  EXPECT_EQ(s.freeMove, 1);
  // A pass takes the moves back, not the freedom.
  game::PassTurn(s);
  EXPECT_EQ(s.moveCounter, 0);
  EXPECT_EQ(s.freeMove, 1);
}

TEST(PassTurn, HandsOverAndClearsTheTurnButNotTheSnapshot) {
  MatchState s = board();
  game::ClickTank(s, 2);
  game::ClickTank(s, 4);
  game::MoveLeft(s);
  const MatchState before = s;
  game::PassTurn(s);
  EXPECT_EQ(s.sideToMove, game::Red);
  EXPECT_EQ(s.selectedTank, 0);
  EXPECT_EQ(s.hasFired, 0);
  EXPECT_EQ(s.moveCounter, 0);
  EXPECT_EQ(s.tanks, before.tanks);
  EXPECT_EQ(s.selectedLife, before.selectedLife);
  EXPECT_EQ(s.selectedPower, before.selectedPower);
  EXPECT_EQ(s.selectedRadius, before.selectedRadius);
  game::PassTurn(s);
  EXPECT_EQ(s.sideToMove, game::Green);
}
