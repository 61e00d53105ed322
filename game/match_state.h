// The whole state of a match: six tanks and the fields of the turn in progress.
// A plain copyable value with every field 0 at start; the rules in this folder are
// free functions on it, and the window owns exactly one.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace game {

// Sides are stored as plain integers in the match, so these stay ints too.
enum Side : std::int32_t { Green = 0, Red = 1 };

struct Tank {
  std::int32_t life = 0;
  std::int32_t power = 0;
  std::int32_t radius = 0;
  std::int32_t column = 0;
  std::int32_t row = 0;

  friend bool operator==(const Tank&, const Tank&) = default;
};

inline constexpr std::int32_t kTankCount = 6;
inline constexpr std::int32_t kBoardCells = 15;  // columns and rows, numbered 0 to 14

struct MatchState {
  std::array<Tank, kTankCount> tanks{};  // tank n is tanks[n - 1]
  std::int32_t sideToMove = Green;
  std::int32_t selectedTank = 0;  // 0: none
  std::int32_t hasFired = 0;
  std::int32_t moveCounter = 0;
  std::int32_t gameStarted = 0;
  std::int32_t selectedLife = 0;
  std::int32_t selectedPower = 0;
  std::int32_t selectedRadius = 0;
  std::int32_t spareCounter = 0;
  std::int32_t freeMove = 0;
  std::int32_t hoverColumn = 0;
  std::int32_t hoverRow = 0;

  Tank& tank(std::int32_t n) { return tanks.at(static_cast<std::size_t>(n - 1)); }
  const Tank& tank(std::int32_t n) const { return tanks.at(static_cast<std::size_t>(n - 1)); }

  friend bool operator==(const MatchState&, const MatchState&) = default;
};

// Tanks 1 to 3 are green, 4 to 6 red.
constexpr bool isTank(std::int32_t n) {
  return n >= 1 && n <= kTankCount;
}
constexpr std::int32_t sideOf(std::int32_t tank) {
  return tank <= 3 ? Green : Red;
}
constexpr std::int32_t firstTankOf(std::int32_t side) {
  return side == Green ? 1 : 4;
}
// The numbers of a side's three tanks, in order.
constexpr std::array<std::int32_t, 3> tanksOf(std::int32_t side) {
  const std::int32_t first = firstTankOf(side);
  return {first, first + 1, first + 2};
}
constexpr std::int32_t otherSide(std::int32_t side) {
  return side == Green ? Red : Green;
}

// A readable dump for test failures and debugging, one line per tank.
std::string describe(const MatchState& state);
std::ostream& operator<<(std::ostream& out, const MatchState& state);

}  // namespace game
