// The pictures compiled into the window: the board, the six tank pictures shown before the
// first board refresh, the four-arrow picture, the direction buttons' glyph strips and the
// application icon. Each is the complete bytes of a 16-colour .bmp (the icon: .ico) file,
// drawn by tools/picgen and kept for the whole run.
#pragma once

#include <span>

namespace pictures {

// 450 x 450; its bottom-left pixel is a red dot, the colour lost when drawn transparent.
std::span<const unsigned char> board();
// 30 x 30 picture of tank n, 1 to 6 (green 1 to 3, red 4 to 6); std::out_of_range otherwise.
std::span<const unsigned char> tank(int n);
// 50 x 50, shown shrunk in its control.
std::span<const unsigned char> arrows();
// 64 x 16 strip of normal, disabled, pressed and latched images of one direction button:
// i = 0 up, 1 left, 2 right, 3 down; std::out_of_range otherwise. Fuchsia is transparent.
std::span<const unsigned char> glyph(int i);
// 32 x 32 icon with a transparency mask.
std::span<const unsigned char> icon();

}  // namespace pictures
