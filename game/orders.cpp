#include "orders.h"

#include <cmath>

namespace game {

bool inRange(std::int32_t shooterColumn, std::int32_t shooterRow, std::int32_t targetColumn,
             std::int32_t targetRow, std::int32_t radius) {
  // 32-bit arithmetic that wraps instead of overflowing: far-off cells give a
  // negative sum, whose root is NaN and never in range.
  const auto dx =
      static_cast<std::uint32_t>(shooterColumn) - static_cast<std::uint32_t>(targetColumn);
  const auto dy = static_cast<std::uint32_t>(shooterRow) - static_cast<std::uint32_t>(targetRow);
  const auto s = static_cast<std::int32_t>((dx * dx) + (dy * dy));
  return std::sqrt(static_cast<double>(s)) <= static_cast<double>(radius);
}

bool ClickIsShot(const MatchState& state, std::int32_t n) {
  const std::int32_t k = state.selectedTank;
  return isTank(n) && sideOf(n) != state.sideToMove && state.hasFired == 0 && isTank(k) &&
         sideOf(k) == state.sideToMove;
}

void ClickTank(MatchState& state, std::int32_t n) {
  if (!isTank(n)) return;
  Tank& clicked = state.tank(n);
  if (sideOf(n) == state.sideToMove) {
    state.selectedTank = n;
    state.selectedLife = clicked.life;
    state.selectedPower = clicked.power;
    state.selectedRadius = clicked.radius;
    return;
  }
  if (!ClickIsShot(state, n)) return;
  const Tank& shooter = state.tank(state.selectedTank);
  // Wrecks neither shoot nor take hits; a refused shot stays available.
  if (shooter.life <= 0 || clicked.life <= 0) return;
  if (inRange(shooter.column, shooter.row, clicked.column, clicked.row, shooter.radius)) {
    clicked.life -= shooter.power;
    state.hasFired = 1;
  }
}

namespace {

enum class Axis { Column, Row };

std::int32_t& coordinate(Tank& t, Axis axis) {
  return axis == Axis::Column ? t.column : t.row;
}

// The shared shape of the four moves: step the selected tank of the side to move,
// pull any of that side's tanks that left the board back by one cell, spend one move.
void move(MatchState& state, Axis axis, std::int32_t step) {
  if (state.moveCounter < 0) return;
  const std::int32_t k = state.selectedTank;
  if (isTank(k) && sideOf(k) == state.sideToMove) coordinate(state.tank(k), axis) += step;
  for (const std::int32_t n : tanksOf(state.sideToMove)) {
    std::int32_t& c = coordinate(state.tank(n), axis);
    if (step < 0 && c < 0) c += 1;
    if (step > 0 && c > kBoardCells - 1) c -= 1;
  }
  state.moveCounter -= 1;
}

}  // namespace

void MoveUp(MatchState& state) {
  move(state, Axis::Row, -1);
}
void MoveDown(MatchState& state) {
  move(state, Axis::Row, +1);
}
void MoveLeft(MatchState& state) {
  move(state, Axis::Column, -1);
}
void MoveRight(MatchState& state) {
  move(state, Axis::Column, +1);
}

void GrantFreeMoves(MatchState& state) {
  state.moveCounter += 10;
  state.freeMove = 1;
}

void PassTurn(MatchState& state) {
  state.sideToMove = otherSide(state.sideToMove);
  state.selectedTank = 0;
  state.hasFired = 0;
  state.moveCounter = 0;
}

}  // namespace game
