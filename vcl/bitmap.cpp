#include "vcl/bitmap.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "vcl/exception.h"

namespace vcl {
namespace {

// The number of `size` bytes at `at`, least significant first, as both formats store them.
std::uint32_t le(std::span<const unsigned char> bytes, std::size_t at, std::size_t size) {
  std::uint32_t value = 0;
  for (std::size_t i = size; i-- > 0;) value = (value << 8) | bytes[at + i];
  return value;
}

// Checks the bytes against what the headers promise before Qt sees them: Qt's BMP reader
// accepts a pixel array cut short, and allocates whatever size a header claims, which a
// 1 KB run-length-encoded file can make thousands of pixels wide and high.
bool bitmapIsValid(std::span<const unsigned char> bytes) {
  constexpr std::size_t fileHeader = 14;
  if (bytes.size() < fileHeader + 12 || bytes[0] != 'B' || bytes[1] != 'M') return false;
  const std::uint64_t pixelsAt = le(bytes, 10, 4);
  const std::uint32_t infoSize = le(bytes, 14, 4);
  // In 64 bits: with a 32-bit size_t, 14 + a size near 2^32 wraps to a few bytes.
  if (bytes.size() < fileHeader + std::uint64_t{infoSize}) return false;
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::uint32_t bitCount = 0;
  std::uint32_t compression = 0;
  std::uint64_t imageSize = 0;
  if (infoSize == 12) {  // the old OS/2 header
    width = static_cast<std::int16_t>(le(bytes, 18, 2));
    height = static_cast<std::int16_t>(le(bytes, 20, 2));
    bitCount = le(bytes, 24, 2);
  } else if (infoSize >= 40) {
    width = static_cast<std::int32_t>(le(bytes, 18, 4));
    height = static_cast<std::int32_t>(le(bytes, 22, 4));
    bitCount = le(bytes, 28, 2);
    compression = le(bytes, 30, 4);
    imageSize = le(bytes, 34, 4);
  } else {
    return false;
  }
  const auto columns = static_cast<std::uint64_t>(width < 0 ? -width : width);
  const auto rows = static_cast<std::uint64_t>(height < 0 ? -height : height);
  if (columns > kMaxBitmapSide || rows > kMaxBitmapSide) return false;
  constexpr std::uint32_t rgb = 0;
  constexpr std::uint32_t bitfields = 3;
  const std::uint64_t available = bytes.size() > pixelsAt ? bytes.size() - pixelsAt : 0;
  if (compression != rgb && compression != bitfields) {
    return imageSize <= available;  // run-length encoded: only the header knows the length
  }
  const std::uint64_t stride = (columns * bitCount + 31) / 32 * 4;
  // Divided rather than multiplied, so that absurd headers cannot overflow.
  return stride == 0 || rows <= available / stride;
}

}  // namespace

QImage DecodeBitmap(std::span<const unsigned char> bytes) {
  if (!bitmapIsValid(bytes)) throw EInvalidGraphic();
  QImage image = ReadBmp(bytes);
  if (image.isNull()) throw EInvalidGraphic();
  return image;
}

QImage ReadBmp(std::span<const unsigned char> bytes) {
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): Qt takes bytes as char
  QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                            static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "bmp");
  // Guessing would load every image-format plugin to ask whether it can read the bytes.
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

// The first image of an ICO file whose image is a bitmap (not PNG), decoded by Qt's built-in
// BMP reader with the icon's AND mask applied. Qt reads ICO only through a plugin, and finding
// it loads every image-format plugin (GIF, ICO, JPEG with its library) at start-up.
QImage IconImage(std::span<const unsigned char> ico) {
  constexpr std::size_t dirSize = 6;
  constexpr std::size_t entrySize = 16;
  constexpr std::size_t infoSize = 40;
  if (ico.size() < dirSize + entrySize || le(ico, 0, 2) != 0 || le(ico, 2, 2) != 1 ||
      le(ico, 4, 2) == 0) {
    return {};
  }
  const std::size_t size = le(ico, dirSize + 8, 4);
  const std::size_t offset = le(ico, dirSize + 12, 4);
  if (offset > ico.size() || size > ico.size() - offset || size < infoSize) return {};
  const std::span<const unsigned char> dib = ico.subspan(offset, size);
  if (le(dib, 0, 4) != infoSize || le(dib, 16, 4) != 0) return {};  // plain, uncompressed
  const auto width = static_cast<std::int32_t>(le(dib, 4, 4));
  const auto height = static_cast<std::int32_t>(le(dib, 8, 4)) / 2;  // colours above the mask
  const std::uint32_t bits = le(dib, 14, 2);
  if (width <= 0 || width > 256 || height <= 0 || height > 256 || bits == 0 || bits > 32) {
    return {};
  }
  std::uint32_t colours = le(dib, 32, 4);
  if (colours == 0 && bits <= 8) colours = 1u << bits;
  const std::size_t paletteSize = bits <= 8 ? std::size_t{4} * colours : 0;
  const std::size_t colourStride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
  const std::size_t maskStride = (static_cast<std::size_t>(width) + 31) / 32 * 4;
  const std::size_t colourBytes = colourStride * static_cast<std::size_t>(height);
  const std::size_t maskAt = infoSize + paletteSize + colourBytes;
  if (maskAt + maskStride * static_cast<std::size_t>(height) > dib.size()) return {};

  // The same header and pixels as a BMP file of the colour half.
  constexpr std::size_t fileHeader = 14;
  std::vector<unsigned char> bmp(fileHeader + maskAt);
  const auto put = [&](std::size_t at, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) bmp[at + static_cast<std::size_t>(i)] = (v >> (8 * i)) & 0xff;
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put(2, static_cast<std::uint32_t>(bmp.size()), 4);
  put(10, static_cast<std::uint32_t>(fileHeader + infoSize + paletteSize), 4);
  std::copy(dib.begin(), dib.begin() + static_cast<std::ptrdiff_t>(maskAt),
            bmp.begin() + fileHeader);
  put(fileHeader + 8, static_cast<std::uint32_t>(height), 4);
  put(fileHeader + 20, 0, 4);  // the image size, which counted the mask too
  QImage image = ReadBmp(bmp);
  if (image.isNull()) return {};
  image = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < height; ++y) {
    // Rows are stored bottom-up, like the colours.
    const unsigned char* mask =
        dib.data() + maskAt + (maskStride * static_cast<std::size_t>(height - 1 - y));
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): an ARGB32 row is QRgb
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      if (mask[x / 8] & (0x80 >> (x % 8))) line[x] = 0;
    }
  }
  return image;
}

}  // namespace vcl
