// The names of the twelve tank bitmaps, in one table: the window reads them from its working
// directory at every refresh, the picture generator writes them and the tests look them up
// here. Plain names of the program's data, beside the rules because every part may use them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace game {

// Tanks 1 to 6 plain, then tanks 1 to 6 highlighted (selected).
inline constexpr std::array<const char*, 12> kTankFileNames = {
    "жуклонз1.bmp",   "жуклонз2.bmp",   "жуклонз3.bmp",   "жуклонК1.bmp",
    "жуклонК2.bmp",   "жуклонК3.bmp",   "жуклонз1вд.bmp", "жуклонз2вд.bmp",
    "жуклонз3вд.bmp", "жуклонК1вд.bmp", "жуклонК2вд.bmp", "жуклонК3вд.bmp"};

// The bitmap of tank n (1 to 6), plain or highlighted.
inline std::string tankFileName(std::int32_t n, bool highlighted) {
  return kTankFileNames.at(static_cast<std::size_t>(n - 1 + (highlighted ? 6 : 0)));
}

}  // namespace game
