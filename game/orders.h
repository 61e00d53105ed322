// The orders of a turn: select or fire (ClickTank), the four one-cell moves and
// the pass. An order that is not allowed changes nothing and reports nothing.
#pragma once

#include "match_state.h"

namespace game {

// Straight-line distance between two cells at most radius, the bound inclusive.
bool inRange(std::int32_t shooterColumn, std::int32_t shooterRow, std::int32_t targetColumn,
             std::int32_t targetRow, std::int32_t radius);

// A click on tank n is a shot now, hit or miss: n is a tank of the other side, the side to
// move has not fired this turn and has one of its own tanks selected. Range and wrecks are
// judged by the shot itself. The window shows its cross-hair over exactly these tanks.
bool ClickIsShot(const MatchState& state, std::int32_t n);

// Selects tank n when it belongs to the side to move, otherwise fires at it.
void ClickTank(MatchState& state, std::int32_t n);

void MoveUp(MatchState& state);
void MoveDown(MatchState& state);
void MoveLeft(MatchState& state);
void MoveRight(MatchState& state);

// The debug panel's grant: ten more moves, and moves made free from now on.
void GrantFreeMoves(MatchState& state);

// Hands the turn to the other side and clears the selection, the shot and the budget.
void PassTurn(MatchState& state);

}  // namespace game
