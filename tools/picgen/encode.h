// Writes a canvas as an uncompressed 4-bit Windows bitmap, or as a one-image icon with an
// AND mask, in the byte layout the platform's readers expect. Byte for byte the same
// output for the same canvas, so the committed pictures can be checked against a fresh run.
#pragma once

#include <cstdint>
#include <vector>

#include "canvas.h"

namespace picgen {

// Bottom-up rows, each padded to four bytes, after a 16-entry palette.
// Throws std::invalid_argument if the canvas holds Colour::None.
std::vector<std::uint8_t> encodeBitmap(const Canvas& canvas);

// One image of at most 256 x 256; Colour::None pixels become transparent.
std::vector<std::uint8_t> encodeIcon(const Canvas& canvas);

// One icon holding every canvas, in their order, each as encodeIcon writes it alone.
std::vector<std::uint8_t> encodeIconSet(const std::vector<Canvas>& canvases);

// A PNG with a palette of the 16 colours and one transparent entry for Colour::None. Its
// data is stored without compression: no compressor needed, and the same bytes every time.
std::vector<std::uint8_t> encodePng(const Canvas& canvas);

}  // namespace picgen
