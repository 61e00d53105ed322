// The game's icon for desktop icon themes, at the sizes menus, docks and task switchers
// ask for. Pixel art stays crisp only when each pixel becomes a whole square of pixels,
// so each size is the 32 x 32 icon or a 16 x 16 one enlarged by a whole factor, centred
// on a transparent square where the size is no multiple.
#pragma once

#include <vector>

#include "canvas.h"

namespace picgen {

// 16, 22, 32, 48, 64, 128 and 256.
const std::vector<int>& themeIconSizes();

// The sizes of a Windows program's icon, as Explorer, the taskbar and the title bar ask for
// them: 16, 24, 32, 48, 64, 128 and 256.
const std::vector<int>& windowsIconSizes();

// 16 x 16 with transparent pixels: the icon's tank alone, for the smallest sizes.
Canvas smallIcon();

// The icon at one of themeIconSizes() or windowsIconSizes(); std::invalid_argument for any other
// size.
Canvas themeIcon(int size);

}  // namespace picgen
