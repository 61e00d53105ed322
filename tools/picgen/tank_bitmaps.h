// The twelve tank bitmaps the game reads from its working directory at every board refresh:
// a plain and a highlighted (selected) picture for each of the six tanks.
#pragma once

#include <filesystem>

#include "canvas.h"

namespace picgen {

enum class Side { Green, Red };

// 30 x 30 tank seen from above: green with the barrel up, or red with the barrel down,
// with its number within the side (1 to 3); the highlighted form stands on yellow.
Canvas tankBitmap(Side side, int number, bool highlighted);

// The file name the game asks for (game/tank_files.h), as a path.
std::filesystem::path tankBitmapName(Side side, int number, bool highlighted);

}  // namespace picgen
