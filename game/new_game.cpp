#include "new_game.h"

#include <algorithm>

#include "random.h"

namespace game {

void NewGame(MatchState& state) {
  state.gameStarted = 1;

  // Each tank starts in a 5 x 5 block of its own: green along the bottom, red along the top.
  constexpr std::int32_t columnOffset[kTankCount] = {0, 5, 10, 0, 5, 10};
  constexpr std::int32_t rowOffset[kTankCount] = {10, 10, 10, 0, 0, 0};
  for (std::int32_t n = 1; n <= kTankCount; ++n) {
    Tank& t = state.tank(n);
    t.column = randomBelow(5) + columnOffset[n - 1];
    t.row = randomBelow(5) + rowOffset[n - 1];
  }

  state.selectedTank = 0;
  state.sideToMove = Green;
  // The previous game's last turn must not carry over: a spent shot or budget
  // would leave Green unable to fire or move in its first turn.
  state.hasFired = 0;
  state.moveCounter = 0;

  for (std::int32_t n = 1; n <= kTankCount; ++n) state.tank(n).life = randomBelow(4) + 1;
  for (std::int32_t n = 1; n <= kTankCount; ++n) state.tank(n).power = randomBelow(4) + 1;
  for (Tank& t : state.tanks) t.radius = 10 - t.life - t.power;
}

bool SideDefeated(const MatchState& state, std::int32_t side) {
  if (state.gameStarted != 1) return false;
  return std::ranges::all_of(tanksOf(side),
                             [&state](std::int32_t n) { return state.tank(n).life <= 0; });
}

}  // namespace game
