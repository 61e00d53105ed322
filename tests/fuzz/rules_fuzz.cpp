// Bytes as a sequence of a match's commands (clicks on tanks, moves, passes, computer
// turns, new games, the debug panel's extra moves and range test) on one match; after
// every step, and after every order inside a computer turn, the match keeps its
// invariants. Nothing may throw.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/computer_turn.h"
#include "game/new_game.h"
#include "game/orders.h"
#include "game/random.h"

namespace {

using game::MatchState;

[[noreturn]] void fail(const std::string& what, const MatchState& s) {
  std::fprintf(stderr, "rules_fuzz: %s\n%s\n", what.c_str(), game::describe(s).c_str());
  std::abort();
}

void check(bool holds, const char* what, const MatchState& s) {
  if (!holds) fail(what, s);
}

// Draws from the fuzzer's bytes, or from the run's generator when they are used up,
// and counts every draw.
class FuzzedGenerator final : public game::RandomSource {
 public:
  explicit FuzzedGenerator(FuzzedDataProvider& bytes, bool scripted)
      : bytes_(bytes), scripted_(scripted) {}
  std::int32_t next() override {
    ++draws;
    if (scripted_ && bytes_.remaining_bytes() > 0) {
      return bytes_.ConsumeIntegralInRange<std::int32_t>(0, INT32_MAX);
    }
    return fallback_.next();
  }
  int draws = 0;

 private:
  FuzzedDataProvider& bytes_;
  bool scripted_;
  game::LongRandom fallback_;
};

bool onBoard(std::int32_t c) {
  return c >= 0 && c < game::kBoardCells;
}

// What holds after any step. `before` is the match before the step, `dealt` whether the
// step was a new game.
void checkInvariants(const MatchState& s, const MatchState& before, bool dealt) {
  for (std::int32_t n = 1; n <= game::kTankCount; ++n) {
    const game::Tank& t = s.tank(n);
    const game::Tank& was = before.tank(n);
    check(onBoard(t.column) && onBoard(t.row), "a tank off the board", s);
    if (dealt) {
      check(t.life + t.power + t.radius == 10, "a deal's numbers do not add up to 10", s);
      check(t.life >= 1 && t.life <= 4 && t.power >= 1 && t.power <= 4, "a deal out of range", s);
    } else {
      check(t.life <= was.life, "a life rose between deals", s);
      check(t.power == was.power && t.radius == was.radius, "power or radius changed in play", s);
    }
  }
  if (dealt) {
    // Each tank starts in a 5 x 5 block of its own, so no two share a cell.
    for (std::int32_t a = 1; a <= game::kTankCount; ++a) {
      for (std::int32_t b = a + 1; b <= game::kTankCount; ++b) {
        check(s.tank(a).column != s.tank(b).column || s.tank(a).row != s.tank(b).row,
              "two tanks dealt onto one cell", s);
      }
    }
    check(
        s.selectedTank == 0 && s.sideToMove == game::Green && s.hasFired == 0 && s.moveCounter == 0,
        "a deal does not start a clean turn of green", s);
  }
  check(s.selectedTank == 0 ||
            (game::isTank(s.selectedTank) && game::sideOf(s.selectedTank) == s.sideToMove),
        "the selection is neither 0 nor a tank of the side to move", s);
  for (std::int32_t flag : {s.sideToMove, s.hasFired, s.gameStarted, s.freeMove}) {
    check(flag == 0 || flag == 1, "a flag other than 0 or 1", s);
  }
  check(s.gameStarted >= before.gameStarted, "gameStarted was cleared", s);
  check(s.freeMove >= before.freeMove, "freeMove was cleared", s);
  check(s.spareCounter == 0, "spareCounter changed", s);
  check(s.hoverColumn == before.hoverColumn && s.hoverRow == before.hoverRow,
        "the rules touched the hover cell", s);
}

// Within one turn at most one hit, and a hit takes exactly the shooter's power.
void checkShot(const MatchState& s, const MatchState& before) {
  int hits = 0;
  for (std::int32_t n = 1; n <= game::kTankCount; ++n) {
    const std::int32_t lost = before.tank(n).life - s.tank(n).life;
    if (lost == 0) continue;
    ++hits;
    check(before.hasFired == 0 && s.hasFired == 1, "a hit while a shot was spent", s);
    // A shot leaves its shooter selected.
    check(game::isTank(s.selectedTank) && lost == s.tank(s.selectedTank).power,
          "a hit that is not the selected tank's power", s);
    check(game::sideOf(n) != s.sideToMove, "a tank of the side to move was hit", s);
    check(before.tank(n).life > 0 && s.tank(s.selectedTank).life > 0,
          "a destroyed tank fired or was hit", s);
  }
  check(hits <= 1, "more than one tank hit by one order", s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider bytes(data, size);
  FuzzedGenerator generator(bytes, bytes.ConsumeBool());
  game::ScopedGenerator use(generator);
  MatchState s;
  if (bytes.ConsumeBool()) s.hoverColumn = s.hoverRow = 7;  // as left by the window
  try {
    while (bytes.remaining_bytes() > 0) {
      const MatchState before = s;
      const int drawsBefore = generator.draws;
      const int command = bytes.ConsumeIntegralInRange(0, 12);
      int expectedDraws = 0;
      bool dealt = false;
      switch (command) {
        case 0:
          game::ClickTank(s, bytes.ConsumeIntegralInRange<std::int32_t>(1, game::kTankCount));
          checkShot(s, before);
          break;
        case 1:
          game::MoveUp(s);
          break;
        case 2:
          game::MoveDown(s);
          break;
        case 3:
          game::MoveLeft(s);
          break;
        case 4:
          game::MoveRight(s);
          break;
        case 5:
          game::PassTurn(s);
          check(s.selectedTank == 0 && s.hasFired == 0 && s.moveCounter == 0,
                "a pass left the turn's fields", s);
          break;
        case 6:
        case 7: {
          int orders = 0;
          MatchState previous = s;
          game::ComputerTurn(s, [&] {
            ++orders;
            checkInvariants(s, previous, false);
            checkShot(s, previous);
            previous = s;
          });
          check(orders == 4 || orders == 5, "a computer turn without 4 or 5 orders", s);
          check(s.sideToMove != before.sideToMove, "a computer turn did not pass", s);
          expectedDraws = 1;
          break;
        }
        case 8:
          game::NewGame(s);
          dealt = true;
          expectedDraws = 24;
          break;
        case 9:  // the debug panel's extra moves
          s.moveCounter += 10;
          s.freeMove = 1;
          break;
        case 10: {  // the debug panel's range test reads and changes nothing
          const game::Tank& one = s.tank(1);
          const game::Tank& four = s.tank(4);
          const bool hit = game::inRange(one.column, one.row, four.column, four.row, one.radius);
          const std::int64_t dx = one.column - four.column;
          const std::int64_t dy = one.row - four.row;
          check(hit ==
                    (one.radius >= 0 && dx * dx + dy * dy <= std::int64_t{one.radius} * one.radius),
                "the range test disagrees with the distance", s);
          break;
        }
        default:  // a click on a tank of the other side: a shot if one is possible
          game::ClickTank(s, game::firstTankOf(game::otherSide(s.sideToMove)) +
                                 bytes.ConsumeIntegralInRange<std::int32_t>(0, 2));
          checkShot(s, before);
          break;
      }
      check(generator.draws - drawsBefore == expectedDraws, "draws other than the command takes",
            s);
      checkInvariants(s, before, dealt);
    }
  } catch (const std::exception& e) {
    fail(std::string("threw: ") + e.what(), s);
  } catch (...) {
    fail("threw something", s);
  }
  return 0;
}
