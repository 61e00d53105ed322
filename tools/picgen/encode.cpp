#include "encode.h"

#include <algorithm>
#include <cstddef>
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
  // Rounds up to whole 32-bit units: 30 pixels at 4 bits are 120 bits, (120 + 31) / 32 = 4 units,
  // 16 bytes.
  return static_cast<std::uint32_t>(((width * bitsPerPixel + 31) / 32) * 4);
}

std::uint8_t indexOf(Colour colour) {
  // None has the value 16, one more than four bits can hold.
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
    // Palette entries go out as blue, green, red and a zero byte.
    out.push_back(rgb.b);
    out.push_back(rgb.g);
    out.push_back(rgb.r);
    out.push_back(0);
  }
}

// In an icon a transparent pixel stores colour 0 and is masked out by its AND bit.
void putColourRows(std::vector<std::uint8_t>& out, const Canvas& canvas, bool iconColours) {
  const std::uint32_t rowBytes = paddedRowBytes(canvas.width(), 4);
  // Each row is written in place: a row of its own, copied in, makes MinGW's GCC 14 at -O3
  // see a free of a pointer it cannot follow (-Wfree-nonheap-object).
  for (int y = canvas.height() - 1; y >= 0; --y) {
    const std::size_t row = out.size();
    out.resize(row + rowBytes, 0);
    for (int x = 0; x < canvas.width(); ++x) {
      const Colour colour = canvas.at(x, y);
      const std::uint8_t index = iconColours && colour == Colour::None ? 0 : indexOf(colour);
      out[row + static_cast<std::size_t>(x / 2)] |=
          static_cast<std::uint8_t>(x % 2 == 0 ? index << 4 : index);
    }
  }
}

void putMaskRows(std::vector<std::uint8_t>& out, const Canvas& canvas) {
  const std::uint32_t rowBytes = paddedRowBytes(canvas.width(), 1);
  for (int y = canvas.height() - 1; y >= 0; --y) {
    const std::size_t row = out.size();
    out.resize(row + rowBytes, 0);
    for (int x = 0; x < canvas.width(); ++x) {
      if (canvas.at(x, y) == Colour::None) {
        out[row + static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
    }
  }
}

// PNG numbers are big-endian.
void putBig32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
  }
}

std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    // 0 - (crc & 1) is all ones or zero, so the polynomial is mixed in only when the bit shifted
    // out was 1.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xFFFFFFFFu;
}

// The type's array size admits only four-letter literals; their closing zero is not written. The
// length counts the data alone, while the checksum covers type and data, hence `start` is taken
// after the length.
void putChunk(std::vector<std::uint8_t>& out, const char (&type)[5],
              const std::vector<std::uint8_t>& data) {
  putBig32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  putBig32(out, crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::vector<std::uint8_t> zlibStored(const std::vector<std::uint8_t>& raw) {
  std::vector<std::uint8_t> out = {0x78, 0x01};
  constexpr std::size_t kBlock = 65535;
  // One block at least: no bytes at all still make a stream with its last block.
  const std::size_t blocks = std::max<std::size_t>(1, (raw.size() + kBlock - 1) / kBlock);
  for (std::size_t i = 0; i < blocks; ++i) {
    const std::size_t at = i * kBlock;
    const std::size_t length = std::min(kBlock, raw.size() - at);
    out.push_back(i + 1 == blocks ? 1 : 0);  // last block?
    put16(out, static_cast<std::uint32_t>(length));
    put16(out, static_cast<std::uint32_t>(~length & 0xFFFF));
    out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
               raw.begin() + static_cast<std::ptrdiff_t>(at + length));
  }
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (const std::uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  putBig32(out, (b << 16) | a);
  return out;
}

}  // namespace

std::vector<std::uint8_t> encodePng(const Canvas& canvas) {
  constexpr std::uint8_t kTransparent = 16;
  std::vector<std::uint8_t> header;
  putBig32(header, static_cast<std::uint32_t>(canvas.width()));
  putBig32(header, static_cast<std::uint32_t>(canvas.height()));
  header.insert(header.end(),
                {8, 3, 0, 0, 0});  // 8 bits, palette, deflate, no filter, no interlace

  std::vector<std::uint8_t> palette;
  for (const Rgb& rgb : kPalette) palette.insert(palette.end(), {rgb.r, rgb.g, rgb.b});
  palette.insert(palette.end(), {0, 0, 0});
  // The 16 colours opaque, the extra entry clear. Made at its full length: GCC 16 takes a
  // push_back onto a vector of 16 for a write past its end (-Warray-bounds).
  std::vector<std::uint8_t> alpha(kTransparent + 1, 0xFF);
  alpha[kTransparent] = 0;

  std::vector<std::uint8_t> rows;
  for (int y = 0; y < canvas.height(); ++y) {
    rows.push_back(0);  // no filter
    for (int x = 0; x < canvas.width(); ++x) {
      const Colour colour = canvas.at(x, y);
      rows.push_back(colour == Colour::None ? kTransparent : static_cast<std::uint8_t>(colour));
    }
  }

  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  putChunk(out, "IHDR", header);
  putChunk(out, "PLTE", palette);
  putChunk(out, "tRNS", alpha);
  putChunk(out, "IDAT", zlibStored(rows));
  putChunk(out, "IEND", {});
  return out;
}

std::vector<std::uint8_t> encodeBitmap(const Canvas& canvas) {
  const std::uint32_t imageBytes =
      paddedRowBytes(canvas.width(), 4) * static_cast<std::uint32_t>(canvas.height());
  // 14 + 40 + 64 = 118, the size of everything before the pixels.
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
  // For 32 x 32 the colours take 16 bytes a row and the mask 4, so 20 * 32 = 640; with header and
  // palette the resource is 744 bytes.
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
  // The height is doubled for the mask, but imageBytes already counts both parts.
  putInfoHeaderAndPalette(out, canvas, 2 * height, imageBytes);
  putColourRows(out, canvas, true);
  putMaskRows(out, canvas);
  return out;
}

std::vector<std::uint8_t> encodeIconSet(const std::vector<Canvas>& canvases) {
  constexpr std::size_t kDirectoryBytes = 6;
  constexpr std::size_t kEntryBytes = 16;
  std::vector<std::uint8_t> out;
  put16(out, 0);  // reserved
  put16(out, 1);  // an icon, not a cursor
  put16(out, static_cast<std::uint16_t>(canvases.size()));
  std::vector<std::uint8_t> images;
  auto offset = static_cast<std::uint32_t>(kDirectoryBytes + (kEntryBytes * canvases.size()));
  for (const Canvas& canvas : canvases) {
    // Each one-image icon's entry, pointed at where its image lands in the set.
    const std::vector<std::uint8_t> single = encodeIcon(canvas);
    out.insert(out.end(), single.begin() + kDirectoryBytes,
               single.begin() + kDirectoryBytes + kEntryBytes - 4);
    put32(out, offset + static_cast<std::uint32_t>(images.size()));
    images.insert(images.end(), single.begin() + kDirectoryBytes + kEntryBytes, single.end());
  }
  out.insert(out.end(), images.begin(), images.end());
  return out;
}

}  // namespace picgen
