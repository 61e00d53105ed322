/*
 * Puts functions and small numbers in front of the embedded picture files. Single pictures are
 * passed straight through, while tanks and glyphs are chosen by number; the results are views of
 * the bytes, not copies.
 */
#include "ui/pictures/pictures.h"

#include <stdexcept>
#include <string>

#include "ui/pictures/embedded.h"

namespace pictures {

std::span<const unsigned char> board() {
  return embedded::board_bmp();
}

std::span<const unsigned char> tank(int n) {
  switch (n) {
    case 1:
      return embedded::tank1_bmp();
    case 2:
      return embedded::tank2_bmp();
    case 3:
      return embedded::tank3_bmp();
    case 4:
      return embedded::tank4_bmp();
    case 5:
      return embedded::tank5_bmp();
    case 6:
      return embedded::tank6_bmp();
    // Zero and negative numbers end here too, so a bad number throws instead of giving an empty
    // span.
    default:
      throw std::out_of_range("no built-in picture for tank " + std::to_string(n));
  }
}

std::span<const unsigned char> arrows() {
  return embedded::arrows_bmp();
}

// Counts from 0, whereas tank() counts from 1.
std::span<const unsigned char> glyph(int i) {
  switch (i) {
    case 0:
      return embedded::glyph_up_bmp();
    case 1:
      return embedded::glyph_left_bmp();
    case 2:
      return embedded::glyph_right_bmp();
    case 3:
      return embedded::glyph_down_bmp();
    default:
      throw std::out_of_range("no glyph " + std::to_string(i));
  }
}

std::span<const unsigned char> icon() {
  return embedded::icon_ico();
}

}  // namespace pictures
