// The bitmap format as the layer reads it: BMP files checked against what their headers
// promise before Qt decodes them, and the bitmap images inside ICO files. Pictures and the
// application's icon both come through here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

class QImage;

namespace vcl {

// Far above any real picture (the largest is 450 x 450): a file larger than this, or a
// bitmap claiming more pixels a side, is not valid, and nothing is read or allocated for it.
inline constexpr std::size_t kMaxBitmapFileBytes = std::size_t{16} * 1024 * 1024;
inline constexpr std::uint32_t kMaxBitmapSide = 2048;

// The bytes of a BMP file whose headers are sound and whose pixels are all there, decoded.
// Throws EInvalidGraphic for anything else, and for a picture beyond kMaxBitmapSide.
QImage DecodeBitmap(std::span<const unsigned char> bytes);

// The bytes of a BMP file decoded by Qt's built-in reader, without consulting the image-format
// plugins; a null image when they are no bitmap.
QImage ReadBmp(std::span<const unsigned char> bytes);

// The first image of an ICO file whose image is a bitmap (not PNG), with the icon's AND mask
// applied; a null image when the bytes are anything else.
QImage IconImage(std::span<const unsigned char> ico);

}  // namespace vcl
