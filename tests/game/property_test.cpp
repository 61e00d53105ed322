#include <gtest/gtest.h>

#include <random>

#include "game/computer_turn.h"
#include "game/new_game.h"
#include "game/orders.h"
#include "tests/support/scripted_generator.h"

using game::MatchState;

namespace {

void expectInvariants(const MatchState& s, const MatchState& previous, bool dealt,
                      const std::string& where) {
  for (int n = 1; n <= 6; ++n) {
    const game::Tank& t = s.tank(n);
    ASSERT_GE(t.column, 0) << where << s;
    ASSERT_LE(t.column, 14) << where << s;
    ASSERT_GE(t.row, 0) << where << s;
    ASSERT_LE(t.row, 14) << where << s;
    if (dealt) {
      ASSERT_EQ(t.life + t.power + t.radius, 10) << where << s;
    } else {
      const game::Tank& before = previous.tank(n);
      ASSERT_LE(t.life, before.life) << where << s;
      ASSERT_EQ(t.power, before.power) << where << s;
      ASSERT_EQ(t.radius, before.radius) << where << s;
    }
  }
  ASSERT_TRUE(s.selectedTank == 0 || game::sideOf(s.selectedTank) == s.sideToMove) << where << s;
  ASSERT_GE(s.selectedTank, 0) << where << s;
  ASSERT_LE(s.selectedTank, 6) << where << s;
  for (std::int32_t flag : {s.sideToMove, s.hasFired, s.gameStarted}) {
    ASSERT_TRUE(flag == 0 || flag == 1) << where << s;
  }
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
        s.moveCounter += 10;  // what the debug panel does
      } else {
        int orders = 0;
        game::ComputerTurn(s, [&] {
          ++orders;
          expectInvariants(s, before, false, where + "inside a computer turn ");
        });
        ASSERT_TRUE(orders == 4 || orders == 5) << where;
      }
      expectInvariants(s, before, dealt, where);
    }
  }
}
