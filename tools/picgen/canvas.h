// A 16-colour pixel canvas: the pictures of the game are drawn on it by index into the
// standard Windows 16-colour palette, so they encode to 4-bit files without any colour
// matching. Stencils (rows of characters) keep small pixel art readable in the source.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

namespace picgen {

// Palette indices, in the order of the standard 16-colour palette.
enum class Colour : std::uint8_t {
  Black,
  Maroon,
  Green,
  Olive,
  Navy,
  Purple,
  Teal,
  Grey,
  Silver,
  Red,
  Lime,
  Yellow,
  Blue,
  Fuchsia,
  Aqua,
  White,
  None,  // no pixel: only an icon can hold it, as its transparent part
};

struct Rgb {
  std::uint8_t r, g, b;
};

inline constexpr std::array<Rgb, 16> kPalette = {{
    {0x00, 0x00, 0x00},
    {0x80, 0x00, 0x00},
    {0x00, 0x80, 0x00},
    {0x80, 0x80, 0x00},
    {0x00, 0x00, 0x80},
    {0x80, 0x00, 0x80},
    {0x00, 0x80, 0x80},
    {0x80, 0x80, 0x80},
    {0xC0, 0xC0, 0xC0},
    {0xFF, 0x00, 0x00},
    {0x00, 0xFF, 0x00},
    {0xFF, 0xFF, 0x00},
    {0x00, 0x00, 0xFF},
    {0xFF, 0x00, 0xFF},
    {0x00, 0xFF, 0xFF},
    {0xFF, 0xFF, 0xFF},
}};

// Which colour each character of a stencil paints; a character not in the map is skipped.
using Ink = std::map<char, Colour>;
using Stencil = std::vector<std::string_view>;

class Canvas {
 public:
  Canvas(int width, int height, Colour background);

  int width() const { return width_; }
  int height() const { return height_; }
  // x grows to the right, y downwards, (0, 0) is the top-left pixel.
  Colour at(int x, int y) const;
  // Points outside the canvas are clipped, so shapes may run off an edge.
  void set(int x, int y, Colour colour);
  // Both corners inclusive.
  void fill(int left, int top, int right, int bottom, Colour colour);
  void frame(int left, int top, int right, int bottom, Colour colour);
  void stamp(int left, int top, const Stencil& stencil, const Ink& ink);
  void flipVertically();
  void transpose();
  void mirror();
  // Copies `other` with its top-left corner at (left, top).
  void paste(int left, int top, const Canvas& other);

 private:
  int width_;
  int height_;
  std::vector<Colour> pixels_;
};

}  // namespace picgen
