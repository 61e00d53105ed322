// A generator for tests: hands out the given values in order and counts draws.
// Running past the script fails the test instead of inventing a value.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "game/match_state.h"
#include "game/random.h"

class ScriptedGenerator final : public game::RandomSource {
 public:
  explicit ScriptedGenerator(std::vector<std::int32_t> values = {}) : values_(std::move(values)) {}

  std::int32_t next() override {
    ++draws;
    if (position_ >= values_.size()) {
      ADD_FAILURE() << "draw " << draws << " is past the end of the script";
      return 0;
    }
    return values_[position_++];
  }

  int draws = 0;

 private:
  std::vector<std::int32_t> values_;
  std::size_t position_ = 0;
};

// A state with the six tanks set out by hand: {life, power, radius, column, row}.
inline game::MatchState stateWith(const std::array<game::Tank, 6>& tanks,
                                  std::int32_t side = game::Green, std::int32_t selected = 0) {
  game::MatchState s;
  s.tanks = tanks;
  s.sideToMove = side;
  s.selectedTank = selected;
  s.gameStarted = 1;
  return s;
}
