// Dealing a match and judging it: NewGame and SideDefeated.
#pragma once

#include "match_state.h"

namespace game {

// Deals six tanks into their start blocks with 24 draws in a fixed order and
// starts a clean turn for Green.
void NewGame(MatchState& state);

// A game has been dealt and every tank of the side has life 0 or less.
bool SideDefeated(const MatchState& state, std::int32_t side);

}  // namespace game
