/*
 * Pins down how a tank number and a highlight flag map to a bitmap name, first by sample names,
 * then by collecting the names for both forms of tanks 1 to 6.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/support/rules.h"

TEST(TankFiles, EachTankHasAPlainAndAHighlightedBitmapOfItsOwn) {
  EXPECT_EQ(game::tankFileName(1, false), "жуклонз1.bmp");
  EXPECT_EQ(game::tankFileName(3, false), "жуклонз3.bmp");
  EXPECT_EQ(game::tankFileName(4, false), "жуклонК1.bmp");
  EXPECT_EQ(game::tankFileName(1, true), "жуклонз1вд.bmp");
  EXPECT_EQ(game::tankFileName(6, true), "жуклонК3вд.bmp");
  std::set<std::string> names;
  for (int n = 1; n <= 6; ++n) {
    for (const bool highlighted : {false, true}) names.insert(game::tankFileName(n, highlighted));
  }
  // A set drops duplicates, so 6 tanks times 2 forms leave 12 names only if no two coincide.
  EXPECT_EQ(names.size(), 12u);
  EXPECT_EQ(names, std::set<std::string>(game::kTankFileNames.begin(), game::kTankFileNames.end()));
}
