/*
 * Draws the tank icon at the sizes icon themes and Windows programs want. themeIcon picks a 16 x
 * 16 source from smallIcon or the 32 x 32 one from icon, and enlarged turns each source pixel into
 * a square block and centres the result. A size added to either list needs a case in themeIcon
 * too, or drawing it throws.
 */
#include "theme_icons.h"

#include <stdexcept>
#include <string>

#include "window_pictures.h"

namespace picgen {
namespace {

// N turret outline, L its centre, M barrel, A sparks, K hull and wheels.
const Stencil kSmallTank = {
    "................",  //
    "................",  //
    "................",  //
    ".....NNNNN......",  //
    "....NLLLLLN..M.A",  //
    "....NLLLLLNMMMAA",  //
    "....NNNNNNN..M.A",  //
    "..KKKKKKKKKKKK..",  //
    ".K............K.",  //
    ".K............K.",  //
    "..KKKKKKKKKKKK..",  //
    "..KKK..KKK..KKK.",  //
    "..K.K..K.K..K.K.",  //
    "..KKK..KKK..KKK.",  //
    "................",  //
    "................",  //
};

// The offset comes from the width alone and serves both axes, so the source must be square; size
// must be at least its width times factor. Example: 16 pixels at factor 1 in size 22 start at
// offset 3.
Canvas enlarged(const Canvas& source, int factor, int size) {
  Canvas canvas(size, size, Colour::None);
  const int offset = (size - source.width() * factor) / 2;
  for (int y = 0; y < source.height() * factor; ++y) {
    for (int x = 0; x < source.width() * factor; ++x) {
      canvas.set(offset + x, offset + y, source.at(x / factor, y / factor));
    }
  }
  return canvas;
}

}  // namespace

const std::vector<int>& themeIconSizes() {
  static const std::vector<int> sizes = {16, 22, 32, 48, 64, 128, 256};
  return sizes;
}

const std::vector<int>& windowsIconSizes() {
  static const std::vector<int> sizes = {16, 24, 32, 48, 64, 128, 256};
  return sizes;
}

Canvas smallIcon() {
  Canvas canvas(16, 16, Colour::None);
  canvas.stamp(0, 0, kSmallTank,
               {{'N', Colour::Navy},
                {'L', Colour::Lime},
                {'M', Colour::Maroon},
                {'A', Colour::Aqua},
                {'K', Colour::Black}});
  // Ground: the same diagonal hatching as under the large icon's tank.
  for (int y = 14; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      if ((x + y) % 4 == 0) canvas.set(x, y, Colour::Silver);
    }
  }
  return canvas;
}

Canvas themeIcon(int size) {
  switch (size) {
    case 16:
    case 22:
    case 24:
      return enlarged(smallIcon(), 1, size);
    case 48:
      return enlarged(smallIcon(), 3, size);
    case 32:
    case 64:
    case 128:
    case 256:
      // The factor is 1, 2, 4 or 8, so the picture fills the square with offset 0.
      return enlarged(icon(), size / 32, size);
    default:
      throw std::invalid_argument("no theme icon of size " + std::to_string(size));
  }
}

}  // namespace picgen
