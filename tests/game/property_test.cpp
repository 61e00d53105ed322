/*
 * Plays long random games and checks the rules after each step instead of comparing with fixed
 * boards. A seeded std::mt19937 picks the operations, while a separate LongRandom feeds the deals
 * and computer turns, so a failing seed and step can be replayed. One test compares each state
 * with the one before it; the other compares what ClickIsShot predicts with what ClickTank does to
 * a copy.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "game/computer_turn.h"
#include "game/new_game.h"
#include "game/orders.h"
#include "tests/support/rules.h"

using game::MatchState;

namespace {

// Takes the state before the operation as previous, because some rules concern change rather than
// a single board. It returns void because the ASSERT macros need that.
void expectInvariants(const MatchState& s, const MatchState& previous, bool dealt,
                      const std::string& where) {
  for (int n = 1; n <= 6; ++n) {
    const game::Tank& t = s.tank(n);
    ASSERT_GE(t.column, 0) << where << s;
    ASSERT_LE(t.column, 14) << where << s;
    ASSERT_GE(t.row, 0) << where << s;
    ASSERT_LE(t.row, 14) << where << s;
    if (dealt) {
      // The sum of ten holds only straight after a deal, since hits lower life and nothing else: a
      // 4, 4, 2 tank hit with power 3 is left at 1, 4, 2, which sums to 7.
      ASSERT_EQ(t.life + t.power + t.radius, 10) << where << s;
    } else {
      const game::Tank& before = previous.tank(n);
      ASSERT_LE(t.life, before.life) << where << s;
      ASSERT_EQ(t.power, before.power) << where << s;
      ASSERT_EQ(t.radius, before.radius) << where << s;
    }
  }
  // A selection left over from the other side would break this, so a change of side has to clear
  // it.
  ASSERT_TRUE(s.selectedTank == 0 || game::sideOf(s.selectedTank) == s.sideToMove) << where << s;
  ASSERT_GE(s.selectedTank, 0) << where << s;
  ASSERT_LE(s.selectedTank, 6) << where << s;
  for (std::int32_t flag : {s.sideToMove, s.hasFired, s.gameStarted}) {
    ASSERT_TRUE(flag == 0 || flag == 1) << where << s;
  }
}

// What a click on tank n does, seen from outside: it is a shot when, with n standing on the
// selected tank's cell and both alive (so that any shot hits), the click spends the shot on n.
bool clickShoots(const MatchState& s, std::int32_t n) {
  MatchState probe = s;
  if (game::isTank(probe.selectedTank)) {
    game::Tank& shooter = probe.tank(probe.selectedTank);
    game::Tank& target = probe.tank(n);
    // Raising life to 1 and radius to 0 removes the other reasons for a shot to do nothing: wrecks
    // are refused, and radius 0 still reaches the shared cell. Power is left as it is, so the
    // shooter needs a power above zero for the hit to show; a dealt tank has at least 1.
    shooter.life = std::max(shooter.life, 1);
    shooter.radius = std::max(shooter.radius, 0);
    target.life = std::max(target.life, 1);
    target.column = shooter.column;
    target.row = shooter.row;
  }
  const MatchState before = probe;
  game::ClickTank(probe, n);
  // A click that selects another tank fails the selection test, and one made after the shot is
  // spent fails the hasFired test.
  return probe.hasFired == 1 && before.hasFired == 0 && probe.selectedTank == before.selectedTank &&
         probe.tank(n).life < before.tank(n).life;
}

}  // namespace

TEST(Property, LongRandomPlayKeepsTheInvariants) {
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    std::mt19937 pick(seed);
    game::LongRandom generator;
    game::ScopedGenerator use(generator);
    MatchState s;
    if (seed % 2 == 0) game::NewGame(s);  // half from a dealt board, half from the empty one
    for (int step = 0; step < 5000; ++step) {
      const MatchState before = s;
      // One draw out of a hundred sets the mix: 1 deal, 39 clicks, 8 moves in each direction, 10
      // passes, 3 grants and 15 computer turns.
      const int what = static_cast<int>(pick() % 100);
      std::string where = "seed " + std::to_string(seed) + " step " + std::to_string(step) +
                          " op " + std::to_string(what) + '\n';
      bool dealt = false;
      if (what < 1) {
        game::NewGame(s);
        dealt = true;
      } else if (what < 40) {
        game::ClickTank(s, static_cast<std::int32_t>(pick() % 6) + 1);
      } else if (what < 48) {
        game::MoveUp(s);
      } else if (what < 56) {
        game::MoveDown(s);
      } else if (what < 64) {
        game::MoveLeft(s);
      } else if (what < 72) {
        game::MoveRight(s);
      } else if (what < 82) {
        game::PassTurn(s);
      } else if (what < 85) {
        game::GrantFreeMoves(s);  // the debug panel
      } else {
        int orders = 0;
        game::ComputerTurn(s, [&] {
          ++orders;
          // Runs after each order, so half-finished turns are checked too. The comparison is with
          // the state before the whole turn, which still holds because life can only fall during
          // it.
          expectInvariants(s, before, false, where + "inside a computer turn ");
        });
        // Three shots and a pass make four orders; an advance adds a move in front.
        ASSERT_TRUE(orders == 4 || orders == 5) << where;
      }
      expectInvariants(s, before, dealt, where);
    }
  }
}

// The window shows its cross-hair over tank n exactly when game::ClickIsShot says so; over
// long random play that is exactly where a click shoots, and nowhere else does a click fire.
TEST(Property, TheCrossHairMarksExactlyTheTanksAClickShootsAt) {
  // The two counters share 120,000 answers: four seeds, 5000 steps, six tanks.
  int shots = 0;
  int others = 0;
  for (unsigned seed : {11u, 12u, 13u, 14u}) {
    std::mt19937 pick(seed);
    game::LongRandom generator;
    game::ScopedGenerator use(generator);
    MatchState s;
    game::NewGame(s);
    for (int step = 0; step < 5000; ++step) {
      for (std::int32_t n = 1; n <= 6; ++n) {
        const bool crossHair = game::ClickIsShot(s, n);
        ASSERT_EQ(crossHair, clickShoots(s, n))
            << "seed " << seed << " step " << step << " tank " << n << '\n'
            << s;
        (crossHair ? shots : others) += 1;
        if (!crossHair) {
          // Clicks the real position, without the probe's changes. Selecting a tank is allowed
          // here, so only the tanks and the spent shot are compared.
          MatchState clicked = s;
          game::ClickTank(clicked, n);
          ASSERT_EQ(clicked.tanks, s.tanks) << "a click that is no shot hit something\n" << s;
          ASSERT_EQ(clicked.hasFired, s.hasFired) << s;
        }
      }
      const int what = static_cast<int>(pick() % 100);
      if (what < 2) {
        game::NewGame(s);
      } else if (what < 50) {
        game::ClickTank(s, static_cast<std::int32_t>(pick() % 6) + 1);
      } else if (what < 70) {
        // Drawn once and kept, so exactly one of the four moves runs.
        const std::int32_t direction = static_cast<std::int32_t>(pick() % 4);
        if (direction == 0) game::MoveUp(s);
        if (direction == 1) game::MoveDown(s);
        if (direction == 2) game::MoveLeft(s);
        if (direction == 3) game::MoveRight(s);
      } else if (what < 85) {
        game::PassTurn(s);
      } else if (what < 88) {
        game::GrantFreeMoves(s);
      } else {
        game::ComputerTurn(s, [] {});
      }
    }
  }
  // Both answers come up often, or the property says little.
  EXPECT_GT(shots, 1000);
  EXPECT_GT(others, 1000);
}
