// The names of the twelve tank bitmaps, in one table: the window reads them from its working
// directory at every refresh, the picture generator writes them, the tests look them up here
// and the install takes assets/ whole. They sit in game/, the one folder that needs nothing
// but the standard library, so that the window (ui -> game) and picgen (tools -> game) may
// both include them without an arrow pointing anywhere new.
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
  return kTankFileNames.at(static_cast<std::size_t>(n - 1) + (highlighted ? 6U : 0U));
}

}  // namespace game
