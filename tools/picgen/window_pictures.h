// The pictures compiled into the window: the board, the six tank pictures shown before the
// first refresh, the four-arrow picture, the glyph strips of the direction buttons and the
// application icon. Each function draws the same pixels every time.
#pragma once

#include "canvas.h"

namespace picgen {

enum class Direction { Up, Left, Right, Down };

// 450 x 450 white field with the dotted 15 x 15 grid; its bottom-left pixel is a red dot.
Canvas board();
// 30 x 30 tank of the window's tank picture n (1 to 6): green and barrel up for 1 to 3,
// red and barrel down for 4 to 6, with the number within its side.
Canvas windowTank(int n);
// 50 x 50: two crossing double-headed arrows in a navy frame.
Canvas arrows();
// 64 x 16: normal, disabled, pressed and latched images of one direction button.
Canvas glyphStrip(Direction direction);
// 32 x 32 with transparent pixels (Colour::None): a word and a tank seen from the side.
Canvas icon();

}  // namespace picgen
