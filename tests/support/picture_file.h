// A small reader of the 4-bit .bmp and .ico files the game ships, written independently of
// the generator so the tests check the files, not the generator's idea of them. It keeps
// the header fields the tests look at and the pixels as palette indices, top row first.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace picture_file {

// Turns the raw bytes of a picture file into an Image that a test can compare field by field and
// pixel by pixel. The file is loaded whole first; readBitmap or readIcon then takes the
// container's own header apart and passes the offsets of the info header and the pixels to
// readInfoAndPixels. Header numbers go through le, whose bounds check turns a short file into an
// exception instead of a read past the end.
inline std::vector<unsigned char> readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Little-endian: the loop starts at the highest byte and shifts down to the lowest, so 28 01 (hex)
// with size 2 gives 0x0128. The result has 32 bits, so size may be at most 4.
inline std::uint32_t le(const std::vector<unsigned char>& bytes, std::size_t at, int size) {
  if (at + static_cast<std::size_t>(size) > bytes.size()) throw std::runtime_error("truncated");
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i)
    value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

struct Image {
  std::uint32_t infoSize = 0, planes = 0, bitsPerPixel = 0, compression = 0, coloursUsed = 0;
  std::int32_t width = 0, storedHeight = 0;
  std::vector<std::uint32_t> palette;  // 0xRRGGBB
  int height = 0;
  std::vector<int> pixels;        // palette indices, top row first
  std::vector<bool> transparent;  // icons only: the AND mask

  // The bound check covers only the combined index, so callers keep x below width.
  int at(int x, int y) const { return pixels.at(static_cast<std::size_t>(y * width + x)); }
  bool clear(int x, int y) const { return transparent.at(static_cast<std::size_t>(y * width + x)); }
};

// Reads a BITMAPINFOHEADER, its palette and 4-bit bottom-up rows starting at `at`.
// An icon stores twice its height and an AND mask after the colours.
inline Image readInfoAndPixels(const std::vector<unsigned char>& bytes, std::size_t at,
                               std::size_t pixelsAt, bool icon) {
  Image image;
  image.infoSize = le(bytes, at, 4);
  image.width = static_cast<std::int32_t>(le(bytes, at + 4, 4));
  image.storedHeight = static_cast<std::int32_t>(le(bytes, at + 8, 4));
  image.planes = le(bytes, at + 12, 2);
  image.bitsPerPixel = le(bytes, at + 14, 2);
  image.compression = le(bytes, at + 16, 4);
  image.coloursUsed = le(bytes, at + 32, 4);
  // Anything but a 4-bit, bottom-up picture comes back with its header fields alone: palette and
  // pixels stay empty and height stays 0, so a test can still look at the fields.
  if (image.bitsPerPixel != 4 || image.width <= 0 || image.storedHeight <= 0) return image;
  // By the format, a count of zero means the full palette, 16 colours at 4 bits.
  const std::uint32_t paletteSize = image.coloursUsed == 0 ? 16 : image.coloursUsed;
  for (std::uint32_t i = 0; i < paletteSize; ++i) {
    const std::size_t entry = at + image.infoSize + 4 * i;
    image.palette.push_back(le(bytes, entry, 4) & 0xFFFFFF);
  }
  image.height = icon ? image.storedHeight / 2 : image.storedHeight;
  // Rows are padded to whole 4-byte units: at width 30 the 120 colour bits take 16 bytes, and the
  // 30 mask bits take 4.
  const std::size_t rowBytes = static_cast<std::size_t>((image.width * 4 + 31) / 32 * 4);
  const std::size_t maskRowBytes = static_cast<std::size_t>((image.width + 31) / 32 * 4);
  const std::size_t maskAt = pixelsAt + rowBytes * static_cast<std::size_t>(image.height);
  image.pixels.resize(static_cast<std::size_t>(image.width * image.height));
  image.transparent.resize(image.pixels.size(), false);
  for (int y = 0; y < image.height; ++y) {
    // The file stores the bottom row first: with height 30, y = 0 reads stored row 29.
    const auto stored = static_cast<std::size_t>(image.height - 1 - y);
    for (int x = 0; x < image.width; ++x) {
      const auto column = static_cast<std::size_t>(x);
      const std::uint32_t pair = le(bytes, pixelsAt + stored * rowBytes + column / 2, 1);
      const auto index = static_cast<std::size_t>(y * image.width + x);
      // The high half of a byte is the left pixel: 0x2F gives 2 at an even x and 15 at the odd x
      // after it.
      image.pixels[index] = static_cast<int>(x % 2 == 0 ? pair >> 4 : pair & 0xF);
      if (icon) {
        const std::uint32_t mask = le(bytes, maskAt + stored * maskRowBytes + column / 8, 1);
        // The leftmost pixel is the top bit: x = 10 tests 0x20 in the row's second byte.
        image.transparent[index] = (mask & (0x80u >> (x % 8))) != 0;
      }
    }
  }
  return image;
}

struct Bitmap {
  std::uint32_t fileSize = 0, pixelOffset = 0;
  Image image;
};

inline Bitmap readBitmap(const std::vector<unsigned char>& bytes) {
  // 54 bytes are the 14-byte file header plus the 40-byte info header that follows it.
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') throw std::runtime_error("no BMP");
  Bitmap bitmap;
  bitmap.fileSize = le(bytes, 2, 4);
  bitmap.pixelOffset = le(bytes, 10, 4);
  bitmap.image = readInfoAndPixels(bytes, 14, bitmap.pixelOffset, false);
  return bitmap;
}

struct Icon {
  std::uint32_t reserved = 0, type = 0, count = 0;
  std::uint32_t entryWidth = 0, entryHeight = 0, entryColours = 0, entryPlanes = 0, entryBits = 0,
                entryBytes = 0, entryOffset = 0;
  Image image;
};

// Bytes 6 to 21 are the first directory entry; only that entry's picture is read, whatever count
// says.
inline Icon readIcon(const std::vector<unsigned char>& bytes) {
  Icon icon;
  icon.reserved = le(bytes, 0, 2);
  icon.type = le(bytes, 2, 2);
  icon.count = le(bytes, 4, 2);
  icon.entryWidth = le(bytes, 6, 1);
  icon.entryHeight = le(bytes, 7, 1);
  icon.entryColours = le(bytes, 8, 1);
  icon.entryPlanes = le(bytes, 10, 2);
  icon.entryBits = le(bytes, 12, 2);
  icon.entryBytes = le(bytes, 14, 4);
  icon.entryOffset = le(bytes, 18, 4);
  const std::size_t info = icon.entryOffset;
  // An icon has no field for the pixel offset, so it is worked out from the info header's size and
  // a palette of 16 four-byte entries: 22 + 40 + 64 = 126 for an entry at offset 22.
  const std::size_t pixels = info + le(bytes, info, 4) + 16 * 4;
  icon.image = readInfoAndPixels(bytes, info, pixels, true);
  return icon;
}

}  // namespace picture_file
