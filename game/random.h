// The one source of chance of a run. NewGame and ComputerTurn draw only through
// randomBelow, which takes its values from the current generator: the run's own,
// never seeded, unless a test has put a scripted one in its place.
#pragma once

#include <cstdint>

namespace game {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // One draw; never negative.
  virtual std::int32_t next() = 0;
};

// A 64-bit linear congruential generator handing out its top 31 bits. It always
// starts from the same state, so the same commands deal the same games.
class LongRandom final : public RandomSource {
 public:
  std::int32_t next() override;

 private:
  std::uint64_t state_ = 0x2545F4914F6CDD1DULL;
};

// The generator that randomBelow draws from now.
RandomSource& currentGenerator();

// Puts another generator in place for as long as it lives (tests script the draws with it).
class ScopedGenerator {
 public:
  explicit ScopedGenerator(RandomSource& replacement);
  ~ScopedGenerator();
  ScopedGenerator(const ScopedGenerator&) = delete;
  ScopedGenerator& operator=(const ScopedGenerator&) = delete;

 private:
  RandomSource* previous_;
};

// 0 for n = 0 without a draw; otherwise one draw modulo n.
std::int32_t randomBelow(std::int32_t n);

}  // namespace game
