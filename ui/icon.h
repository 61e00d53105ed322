// The program's icon as the window shows it when the desktop's icon theme has none:
// the complete bytes of the built-in 32 x 32 .ico file.
#pragma once

#include <span>

namespace ui {

std::span<const unsigned char> icon();

}  // namespace ui
