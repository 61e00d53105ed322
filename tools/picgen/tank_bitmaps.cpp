#include "tank_bitmaps.h"

#include <stdexcept>
#include <string>

#include "game/tank_files.h"

namespace picgen {
namespace {

// Bold digits 1 to 3 for the turret.
const Stencil kBoldDigits[] = {
    {
        "..XX..",
        ".XXX..",
        "XXXX..",
        "..XX..",
        "..XX..",
        "..XX..",
        "..XX..",
        "XXXXXX",
    },
    {
        ".XXXX.",
        "XX..XX",
        "....XX",
        "...XX.",
        "..XX..",
        ".XX...",
        "XX....",
        "XXXXXX",
    },
    {
        "XXXXX.",
        "....XX",
        "....XX",
        ".XXXX.",
        "....XX",
        "....XX",
        "....XX",
        "XXXXX.",
    },
};

struct SideColours {
  Colour hull, light, shade, turret, digit;
};

constexpr SideColours kGreen{.hull = Colour::Green,
                             .light = Colour::Lime,
                             .shade = Colour::Teal,
                             .turret = Colour::Lime,
                             .digit = Colour::Black};
constexpr SideColours kRed{.hull = Colour::Maroon,
                           .light = Colour::Red,
                           .shade = Colour::Maroon,
                           .turret = Colour::Red,
                           .digit = Colour::Black};

constexpr int kSize = 30;

const Stencil kTurret = {
    ".....kkkk.....",  //
    "...kkcccckk...",  //
    "..kcccccccck..",  //
    ".kcccccccccck.",  //
    ".kcccccccccck.",  //
    "kcccccccccccck",  //
    "kcccccccccccck",  //
    "kcccccccccccck",  //
    "kcccccccccccck",  //
    ".kcccccccccck.",  //
    ".kcccccccccck.",  //
    "..kcccccccck..",  //
    "...kkcccckk...",  //
    ".....kkkk.....",  //
};

// Draws the tank with its barrel up; the red tank is this picture upside down.
void drawTankBarrelUp(Canvas& canvas, const SideColours& colours, Colour tracks) {
  // Tracks along both edges, with a tread line every third row.
  for (const int left : {0, 23}) {
    canvas.fill(left, 4, left + 6, 28, tracks);
    canvas.frame(left, 4, left + 6, 28, Colour::Black);
    for (int y = 7; y < 28; y += 3) canvas.fill(left, y, left + 6, y, Colour::Black);
  }

  // Hull between the tracks, lit from the top left.
  canvas.fill(7, 6, 22, 26, colours.hull);
  canvas.fill(7, 6, 22, 6, Colour::Black);
  canvas.fill(7, 26, 22, 26, Colour::Black);
  canvas.fill(7, 7, 21, 7, colours.light);
  canvas.fill(7, 7, 7, 25, colours.light);
  canvas.fill(22, 8, 22, 25, colours.shade);
  canvas.fill(8, 25, 22, 25, colours.shade);

  canvas.stamp(8, 10, kTurret, {{'k', Colour::Black}, {'c', colours.turret}});

  // Barrel from the turret out of the top edge, with a wider muzzle.
  canvas.fill(13, 2, 16, 10, Colour::Black);
  canvas.fill(14, 2, 15, 10, Colour::Grey);
  canvas.fill(12, 0, 17, 2, Colour::Black);
  canvas.fill(13, 0, 16, 1, Colour::Grey);
}

}  // namespace

Canvas tankBitmap(Side side, int number, bool highlighted) {
  if (number < 1 || number > 3) throw std::out_of_range("tank number within a side is 1 to 3");
  const SideColours& colours = side == Side::Green ? kGreen : kRed;
  Canvas canvas(kSize, kSize, highlighted ? Colour::Yellow : Colour::White);
  // The selected tank stands on yellow and its tracks glow yellow, to be seen at a glance.
  drawTankBarrelUp(canvas, colours, highlighted ? Colour::Yellow : Colour::Grey);
  if (side == Side::Red) canvas.flipVertically();
  canvas.stamp(12, side == Side::Green ? 13 : 9, kBoldDigits[number - 1], {{'X', colours.digit}});
  return canvas;
}

std::filesystem::path tankBitmapName(Side side, int number, bool highlighted) {
  if (number < 1 || number > 3) throw std::out_of_range("tank number within a side is 1 to 3");
  const std::string name =
      game::tankFileName(side == Side::Green ? number : number + 3, highlighted);
  return {std::u8string(name.begin(), name.end())};
}

}  // namespace picgen
