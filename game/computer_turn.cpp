/*
 * Looks at the board once to decide whether to advance, then leaves it to the order functions to
 * refuse any step or shot that is not allowed.
 */
#include "computer_turn.h"

#include "orders.h"
#include "random.h"

namespace game {

void ComputerTurn(MatchState& state, const std::function<void()>& afterOrder) {
  const std::int32_t r = randomBelow(3);
  const std::int32_t side = state.sideToMove;
  const std::int32_t own = firstTankOf(side);
  state.selectedTank = own + r;

  // Rows 0 to 7 count as red's half for both sides.
  bool advance = false;
  for (const std::int32_t n : tanksOf(side)) {
    const std::int32_t row = state.tank(n).row;
    advance = advance || (side == Green ? row > 7 : row < 8);
  }
  if (advance) {
    if (side == Green) {
      MoveUp(state);
    } else {
      MoveDown(state);
    }
    afterOrder();
  }

  // The first hit sets hasFired, so later clicks change nothing; a miss leaves the shot for the
  // next enemy.
  for (const std::int32_t n : tanksOf(otherSide(side))) {
    ClickTank(state, n);
    afterOrder();
  }

  PassTurn(state);
  afterOrder();
}

}  // namespace game
