// The computer player: one whole turn for the side to move, by a fixed script of
// the same orders a player gives. It keeps nothing between turns.
#pragma once

#include <functional>

#include "match_state.h"

namespace game {

// One draw picks the tank; at most one step towards the enemy; one shot attempt
// at each enemy tank in number order; the pass. afterOrder runs after every order
// applied (the window redraws there); if it throws, the turn stops right there.
void ComputerTurn(MatchState& state, const std::function<void()>& afterOrder);

}  // namespace game
