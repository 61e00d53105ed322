#include "random.h"

namespace game {
namespace {

RandomSource& runGenerator() {
  static LongRandom generator;
  return generator;
}

// A test's scripted generator while a ScopedGenerator lives, else none.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): the one seam
RandomSource* current = nullptr;

}  // namespace

std::int32_t LongRandom::next() {
  state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
  return static_cast<std::int32_t>(state_ >> 33);  // 31 bits: never negative
}

RandomSource& currentGenerator() {
  return current ? *current : runGenerator();
}

ScopedGenerator::ScopedGenerator(RandomSource& replacement) : previous_(current) {
  current = &replacement;
}

ScopedGenerator::~ScopedGenerator() {
  current = previous_;
}

std::int32_t randomBelow(std::int32_t n) {
  if (n == 0) return 0;
  return currentGenerator().next() % n;
}

}  // namespace game
