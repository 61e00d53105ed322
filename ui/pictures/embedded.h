// The picture files as byte arrays, written at build time by embed.cmake: one function per
// file, named after it (board.bmp -> board_bmp). Only pictures.cpp looks at these.
#pragma once

#include <span>

namespace pictures::embedded {

std::span<const unsigned char> board_bmp();
std::span<const unsigned char> tank1_bmp();
std::span<const unsigned char> tank2_bmp();
std::span<const unsigned char> tank3_bmp();
std::span<const unsigned char> tank4_bmp();
std::span<const unsigned char> tank5_bmp();
std::span<const unsigned char> tank6_bmp();
std::span<const unsigned char> arrows_bmp();
std::span<const unsigned char> glyph_up_bmp();
std::span<const unsigned char> glyph_left_bmp();
std::span<const unsigned char> glyph_right_bmp();
std::span<const unsigned char> glyph_down_bmp();
std::span<const unsigned char> icon_ico();

}  // namespace pictures::embedded
