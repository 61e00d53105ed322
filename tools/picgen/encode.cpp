#include "encode.h"

#include <stdexcept>

namespace picgen {
namespace {

constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kPaletteSize = 16 * 4;
constexpr std::uint32_t kPixelsPerMetre = 3780;  // 96 pixels per inch

void put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

std::uint32_t paddedRowBytes(int width, int bitsPerPixel) {
  return static_cast<std::uint32_t>(((width * bitsPerPixel + 31) / 32) * 4);
}

std::uint8_t indexOf(Colour colour) {
  if (colour == Colour::None) throw std::invalid_argument("a bitmap has no transparent pixels");
  return static_cast<std::uint8_t>(colour);
}

// storedHeight is twice the image height in an icon, which stores its mask below the colours.
void putInfoHeaderAndPalette(std::vector<std::uint8_t>& out, const Canvas& canvas,
                             std::uint32_t storedHeight, std::uint32_t imageBytes) {
  put32(out, kInfoHeaderSize);
  put32(out, static_cast<std::uint32_t>(canvas.width()));
  put32(out, storedHeight);
  put16(out, 1);  // planes
  put16(out, 4);  // bits per pixel
  put32(out, 0);  // uncompressed
  put32(out, imageBytes);
  put32(out, kPixelsPerMetre);
  put32(out, kPixelsPerMetre);
  put32(out, 16);  // colours used
  put32(out, 0);   // all colours important
  for (const Rgb& rgb : kPalette) {
    out.push_back(rgb.b);
    out.push_back(rgb.g);
    out.push_back(rgb.r);
    out.push_back(0);
  }
}

// In an icon a transparent pixel stores colour 0 and is masked out by its AND bit.
void putColourRows(std::vector<std::uint8_t>& out, const Canvas& canvas, bool iconColours) {
  const std::uint32_t rowBytes = paddedRowBytes(canvas.width(), 4);
  for (int y = canvas.height() - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(rowBytes, 0);
    for (int x = 0; x < canvas.width(); ++x) {
      const Colour colour = canvas.at(x, y);
      const std::uint8_t index = iconColours && colour == Colour::None ? 0 : indexOf(colour);
      row[static_cast<std::size_t>(x / 2)] |=
          static_cast<std::uint8_t>(x % 2 == 0 ? index << 4 : index);
    }
    out.insert(out.end(), row.begin(), row.end());
  }
}

void putMaskRows(std::vector<std::uint8_t>& out, const Canvas& canvas) {
  const std::uint32_t rowBytes = paddedRowBytes(canvas.width(), 1);
  for (int y = canvas.height() - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(rowBytes, 0);
    for (int x = 0; x < canvas.width(); ++x) {
      if (canvas.at(x, y) == Colour::None) {
        row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
    }
    out.insert(out.end(), row.begin(), row.end());
  }
}

}  // namespace

std::vector<std::uint8_t> encodeBitmap(const Canvas& canvas) {
  const std::uint32_t imageBytes =
      paddedRowBytes(canvas.width(), 4) * static_cast<std::uint32_t>(canvas.height());
  const std::uint32_t pixelOffset = 14 + kInfoHeaderSize + kPaletteSize;

  std::vector<std::uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  put32(out, pixelOffset + imageBytes);
  put32(out, 0);  // reserved
  put32(out, pixelOffset);
  putInfoHeaderAndPalette(out, canvas, static_cast<std::uint32_t>(canvas.height()), imageBytes);
  putColourRows(out, canvas, false);
  return out;
}

std::vector<std::uint8_t> encodeIcon(const Canvas& canvas) {
  if (canvas.width() > 256 || canvas.height() > 256) {
    throw std::invalid_argument("an icon image is at most 256 x 256");
  }
  const auto height = static_cast<std::uint32_t>(canvas.height());
  const std::uint32_t imageBytes =
      (paddedRowBytes(canvas.width(), 4) + paddedRowBytes(canvas.width(), 1)) * height;
  const std::uint32_t resourceBytes = kInfoHeaderSize + kPaletteSize + imageBytes;
  constexpr std::uint32_t kDirectoryBytes = 6 + 16;

  std::vector<std::uint8_t> out;
  put16(out, 0);  // reserved
  put16(out, 1);  // an icon, not a cursor
  put16(out, 1);  // one image
  // A size of 256 is written as 0.
  out.push_back(static_cast<std::uint8_t>(canvas.width() & 0xFF));
  out.push_back(static_cast<std::uint8_t>(canvas.height() & 0xFF));
  out.push_back(16);  // colours
  out.push_back(0);   // reserved
  put16(out, 1);      // planes
  put16(out, 4);      // bits per pixel
  put32(out, resourceBytes);
  put32(out, kDirectoryBytes);
  putInfoHeaderAndPalette(out, canvas, 2 * height, imageBytes);
  putColourRows(out, canvas, true);
  putMaskRows(out, canvas);
  return out;
}

}  // namespace picgen
