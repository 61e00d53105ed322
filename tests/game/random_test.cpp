/*
 * Checks randomBelow against a scripted generator whose draws are known in advance, and LongRandom
 * directly for repeatability, sign and evenness. A ScopedGenerator makes the script the current
 * generator until its block ends, when the earlier one must be current again.
 */
#include <gtest/gtest.h>

#include "game/random.h"
#include "tests/support/rules.h"

using game::randomBelow;

TEST(RandomBelow, ZeroTakesNoDraw) {
  ScriptedGenerator script({7, 8});
  game::ScopedGenerator use(script);
  EXPECT_EQ(randomBelow(0), 0);
  EXPECT_EQ(script.draws, 0);
  EXPECT_EQ(randomBelow(5), 2);  // 7 mod 5: the zero call shifted nothing
  EXPECT_EQ(randomBelow(3), 2);  // 8 mod 3
  EXPECT_EQ(script.draws, 2);
}

TEST(RandomBelow, ScopedGeneratorRestoresTheRunGenerator) {
  game::RandomSource* before = &game::currentGenerator();
  {
    ScriptedGenerator script;
    game::ScopedGenerator use(script);
    EXPECT_EQ(&game::currentGenerator(), &script);
  }
  EXPECT_EQ(&game::currentGenerator(), before);
}

TEST(LongRandom, StartsFromTheSameStateEveryTimeAndNeverGoesNegative) {
  game::LongRandom a;
  game::LongRandom b;
  bool sawLarge = false;
  for (int i = 0; i < 100000; ++i) {
    const std::int32_t v = a.next();
    ASSERT_EQ(v, b.next()) << "draw " << i;
    ASSERT_GE(v, 0) << "draw " << i;
    sawLarge = sawLarge || v > (1 << 30);
  }
  EXPECT_TRUE(sawLarge) << "values should use the full non-negative range";
}

TEST(LongRandom, SmallModuliAreRoughlyEven) {
  // A generator whose low bits cycle would deal the same blocks over and over.
  game::LongRandom g;
  int counts[5] = {};
  // With 50000 draws over five remainders the average is 10000, so the bounds below allow a tenth
  // either way. A fixed starting state keeps the counts from varying between runs.
  for (int i = 0; i < 50000; ++i) ++counts[g.next() % 5];
  for (int c : counts) {
    EXPECT_GT(c, 9000);
    EXPECT_LT(c, 11000);
  }
}
