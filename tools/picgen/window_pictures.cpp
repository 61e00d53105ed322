#include "window_pictures.h"

#include <stdexcept>

namespace picgen {
namespace {

constexpr int kBoardSize = 450;
constexpr int kCell = 30;

// Thin digits 1 to 3, six by nine pixels, for the window's own tank pictures.
const Stencil kThinDigits[] = {
    {
        "..XX..",
        ".X.X..",
        "X..X..",
        "...X..",
        "...X..",
        "...X..",
        "...X..",
        "...X..",
        ".XXXXX",
    },
    {
        ".XXXX.",
        "X....X",
        ".....X",
        ".....X",
        "....X.",
        "...X..",
        "..X...",
        ".X....",
        "XXXXXX",
    },
    {
        ".XXXX.",
        "X....X",
        ".....X",
        ".....X",
        "..XXX.",
        ".....X",
        ".....X",
        "X....X",
        ".XXXX.",
    },
};

// Barrel up; the red side's picture is this one upside down.
const Stencil kWindowTank = {
    ".............MMMM.............",  //
    ".............MMMM.............",  //
    "..............MM..............",  //
    "..............MM..............",  //
    "KKKKKK........MM........KKKKKK",  //
    "K....K.....NNNMMNNN.....K....K",  //
    "K....K...NNNNNMMNNNNN...K....K",  //
    "K....K..NNNN......NNNN..K....K",  //
    "K....K.NNN..........NNN.K....K",  //
    "K....K.NN............NN.K....K",  //
    "K....K.NN............NN.K....K",  //
    "K....K.NN............NN.K....K",  //
    "K....K.NN............NN.K....K",  //
    "K....K.NN............NN.K....K",  //
    "K....K.NN............NN.K....K",  //
    "K....K.NN............NN.K....K",  //
    "K....K.NN............NN.K....K",  //
    "K....K.NN............NN.K....K",  //
    "K....K.NN............NN.K....K",  //
    "K....K.NN............NN.K....K",  //
    "K....K.NN............NN.K....K",  //
    "K....K.NN............NN.K....K",  //
    "K....K.NN............NN.K....K",  //
    "K....K.NN............NN.K....K",  //
    "K....K.NNN..........NNN.K....K",  //
    "K....K..NNNN......NNNN..K....K",  //
    "K....K...NNNNNNNNNNNN...K....K",  //
    "K....K.....NNNNNNNN.....K....K",  //
    "KKKKKK..................KKKKKK",  //
    "..............................",  //
};

// One 16 x 16 button image pointing up: F frame, A arrow with a two-pixel shaft.
const Stencil kGlyphUp = {
    "FFFFFFFFFFFFFFFF",  //
    "F..............F",  //
    "F......AA......F",  //
    "F.....AAAA.....F",  //
    "F....AAAAAA....F",  //
    "F...AAAAAAAA...F",  //
    "F..AAAAAAAAAA..F",  //
    "F......AA......F",  //
    "F......AA......F",  //
    "F......AA......F",  //
    "F......AA......F",  //
    "F......AA......F",  //
    "F......AA......F",  //
    "F......AA......F",  //
    "F..............F",  //
    "FFFFFFFFFFFFFFFF",  //
};

struct GlyphState {
  Colour arrow;
  Colour frame;
};

// Normal, disabled, pressed, latched. Fuchsia is the strip's transparent colour, so the
// normal image loses its frame on the button.
constexpr GlyphState kGlyphStates[] = {
    {Colour::Black, Colour::Fuchsia},
    {Colour::Silver, Colour::Blue},
    {Colour::Teal, Colour::Aqua},
    {Colour::Fuchsia, Colour::Teal},
};

// Block capitals five pixels high.
const Stencil kIconWord = {
    "X.X.X.X..X.X..X.X",  //
    "X.X.X.X..X.X.X..X",  //
    ".XXX...XXX.XX...X",  //
    "X.X.X....X.X.X...",  //
    "X.X.X.XXX..X..X.X",  //
};

// The side view below the word: N turret outline, L its centre, M barrel with its end bar,
// A sparks, K hull and wheels, S ground hatching (drawn separately).
const Stencil kIconTank = {
    "................................",  //  6
    "................................",  //  7
    "..........NNNNNNN...............",  //  8
    ".........NLLLLLLLN.......M..A...",  //  9
    "........NLLLLLLLLLN......M.AAA..",  // 10
    "........NLLLLLLLLLNMMMMMMM..A...",  // 11
    "........NLLLLLLLLLNMMMMMMM....A.",  // 12
    "........NNNNNNNNNNN......M...AAA",  // 13
    "....KKKKKKKKKKKKKKKKKKKKKM....A.",  // 14
    "...K......................K.....",  // 15
    "..K........................K....",  // 16
    "..K........................K....",  // 17
    "..K........................K....",  // 18
    "...K......................K.....",  // 19
    "....KKKKKKKKKKKKKKKKKKKKKKK.....",  // 20
    ".....KKK.......KKK.......KKK....",  // 21
    "....KKKKK.....KKKKK.....KKKKK...",  // 22
    "....KK.KK.....KK.KK.....KK.KK...",  // 23
    "....KKKKK.....KKKKK.....KKKKK...",  // 24
    ".....KKK.......KKK.......KKK....",  // 25
};

}  // namespace

Canvas board() {
  Canvas canvas(kBoardSize, kBoardSize, Colour::White);
  for (int line = 0; line < kBoardSize; line += kCell) {
    for (int p = 4; p < kBoardSize; p += 5) {
      const Colour dot = p % kCell == kCell - 1 ? Colour::Red : Colour::Black;
      canvas.set(line, p, dot);  // vertical line
      canvas.set(p, line, dot);  // horizontal line
    }
  }
  return canvas;
}

Canvas windowTank(int n) {
  if (n < 1 || n > 6) throw std::out_of_range("tank number must be 1 to 6");
  const bool green = n <= 3;
  Canvas canvas(kCell, kCell, Colour::White);
  canvas.stamp(0, 0, kWindowTank,
               {{'K', Colour::Black}, {'N', Colour::Navy}, {'M', Colour::Maroon}});
  if (!green) canvas.flipVertically();
  // The hull spans rows 5 to 27 before the flip; the digit sits in its middle.
  const int digitTop = green ? 12 : 9;
  canvas.stamp(12, digitTop, kThinDigits[(n - 1) % 3],
               {{'X', green ? Colour::Green : Colour::Red}});
  return canvas;
}

Canvas arrows() {
  constexpr int kSize = 50;
  Canvas canvas(kSize, kSize, Colour::Navy);
  canvas.fill(3, 3, kSize - 4, kSize - 4, Colour::White);

  // Horizontal arrow: lime shaft with dark green edges, dark green heads.
  canvas.fill(13, 22, 36, 27, Colour::Green);
  canvas.fill(13, 23, 36, 26, Colour::Lime);
  for (int step = 0; step <= 8; ++step) {
    canvas.fill(5 + step, 24 - step, 5 + step, 25 + step, Colour::Green);
    canvas.fill(44 - step, 24 - step, 44 - step, 25 + step, Colour::Green);
  }

  // Vertical arrow on top: red with a maroon core through shaft and heads.
  canvas.fill(22, 13, 27, 36, Colour::Red);
  for (int step = 0; step <= 8; ++step) {
    canvas.fill(24 - step, 5 + step, 25 + step, 5 + step, Colour::Red);
    canvas.fill(24 - step, 44 - step, 25 + step, 44 - step, Colour::Red);
  }
  canvas.fill(24, 8, 25, 41, Colour::Maroon);
  return canvas;
}

Canvas glyphStrip(Direction direction) {
  Canvas strip(64, 16, Colour::White);
  for (int state = 0; state < 4; ++state) {
    Canvas image(16, 16, Colour::White);
    image.stamp(0, 0, kGlyphUp,
                {{'F', kGlyphStates[state].frame}, {'A', kGlyphStates[state].arrow}});
    switch (direction) {
      case Direction::Up:
        break;
      case Direction::Down:
        image.flipVertically();
        break;
      case Direction::Left:
        image.transpose();
        break;
      case Direction::Right:
        image.transpose();
        image.mirror();
        break;
    }
    strip.paste(16 * state, 0, image);
  }
  return strip;
}

Canvas icon() {
  Canvas canvas(32, 32, Colour::None);
  canvas.stamp(7, 0, kIconWord, {{'X', Colour::Black}});
  canvas.stamp(0, 6, kIconTank,
               {{'N', Colour::Navy},
                {'L', Colour::Lime},
                {'M', Colour::Maroon},
                {'A', Colour::Aqua},
                {'K', Colour::Black}});
  // Ground: diagonal hatching along the bottom six rows.
  for (int y = 26; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      if ((x + y) % 4 == 0) canvas.set(x, y, Colour::Silver);
    }
  }
  return canvas;
}

}  // namespace picgen
