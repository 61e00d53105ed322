// Many computer turns by moving over the four-arrow picture, game after game, with the
// status timer running: memory stays flat after warm-up, the match keeps its invariants
// and each victory is announced once. CTest's default run plays 1,000 turns; the label
// "soak" plays 10,000 (ZHUKLONY_SOAK_TURNS sets any number).
#include <cstdlib>
#include <iostream>

#include "game/new_game.h"
#include "tests/support/widgets.h"

namespace {

using ui_test::WindowTest;

int soakTurns() {
  const char* turns = std::getenv("ZHUKLONY_SOAK_TURNS");
  return turns != nullptr ? std::atoi(turns) : 1000;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryIsMeasurable = false;  // the sanitizer's quarantine keeps freed memory
#else
constexpr bool kMemoryIsMeasurable = true;
#endif

class Soak : public WindowTest {};

TEST_F(Soak, ComputerTurnsByTheFourArrowPicture) {
  const int turns = soakTurns();
  ASSERT_GT(turns, 0);
  game::LongRandom generator;  // as a fresh run has
  game::ScopedGenerator use(generator);
  constexpr int kLongestGame = 300;  // some deals the computer never ends

  form->N5->Click();
  int games = 1;
  int victories = 0;
  int turnsThisGame = 0;
  hostile::Memory warm;
  const int warmUp = turns / 10;
  for (int turn = 0; turn < turns; ++turn) {
    if (turn == warmUp) warm = hostile::memoryOf();
    const game::MatchState before = form->match;
    hover(form->Image8, turn % 2 == 0 ? QPoint(8, 8) : QPoint(20, 20));
    ++turnsThisGame;
    QCoreApplication::processEvents();  // the status timer's ticks

    const game::MatchState& s = form->match;
    const std::string where = "turn " + std::to_string(turn) + "\n" + game::describe(s);
    ASSERT_TRUE(errors().empty()) << where;
    ASSERT_EQ(s.sideToMove, 1 - before.sideToMove) << where;
    ASSERT_EQ(s.selectedTank, 0) << where;
    ASSERT_EQ(s.hasFired, 0) << where;
    for (int n = 1; n <= 6; ++n) {
      const game::Tank& t = s.tank(n);
      ASSERT_TRUE(t.column >= 0 && t.column <= 14 && t.row >= 0 && t.row <= 14) << where;
      ASSERT_LE(t.life, before.tank(n).life) << where;
      ASSERT_LE(t.life + t.power + t.radius, 10) << where;
    }

    const bool greenBeaten = game::SideDefeated(s, game::Green);
    if (greenBeaten || game::SideDefeated(s, game::Red)) {
      ++victories;
      ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<int>(messages().size()) == victories; }))
          << "no announcement of victory " << victories << "\n"
          << where;
      EXPECT_EQ(messages().back(), greenBeaten ? "Красные выиграли!" : "Зеленые выиграли!");
      EXPECT_FALSE(form->Timer1->Enabled());
      // Play goes on in the ended game, and nothing more is announced.
      for (int more = 0; more < 3; ++more) hover(form->Image8, QPoint(8 + more, 8));
      QTest::qWait(5);
      ASSERT_EQ(static_cast<int>(messages().size()), victories) << "announced twice\n" << where;
    }
    if (greenBeaten || game::SideDefeated(s, game::Red) || turnsThisGame == kLongestGame) {
      form->N5->Click();
      ++games;
      turnsThisGame = 0;
    }
  }
  const hostile::Memory end = hostile::memoryOf();
  std::cout << "soak: " << turns << " computer turns, " << games << " games, " << victories
            << " victories; resident " << warm.rssKiB << " KiB after warm-up, " << end.rssKiB
            << " KiB at the end (peak " << end.peakKiB << " KiB)\n";
  EXPECT_GT(victories, 0);
  EXPECT_EQ(static_cast<int>(messages().size()), victories);
  if (kMemoryIsMeasurable) {
    EXPECT_LT(end.rssKiB - warm.rssKiB, 4 * 1024);
  }
}

}  // namespace
