#include <gtest/gtest.h>
#include "game/random.h"
TEST(Random, Placeholder) { EXPECT_EQ(game::randomBelow(0), 0); }
