// The program's icon, the one its window carries: the complete bytes of the built-in
// 32 x 32 .ico file.
#pragma once

#include <span>

namespace ui {

std::span<const unsigned char> icon();

}  // namespace ui
