#include "vcl/application.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "vcl/exception.h"
#include "vcl/form.h"
#include "vcl/image.h"
#include "vcl/modal.h"

namespace vcl {
namespace {

std::uint32_t le(std::span<const unsigned char> b, std::size_t at, int size) {
  std::uint32_t v = 0;
  for (int i = size; i-- > 0;) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
  return v;
}

// The first image of an ICO file whose image is a bitmap (not PNG), decoded by Qt's built-in
// BMP reader with the icon's AND mask applied. Qt reads ICO only through a plugin, and finding
// it loads every image-format plugin (GIF, ICO, JPEG with its library) at start-up.
// A null image when the bytes are anything else.
QImage iconImage(std::span<const unsigned char> ico) {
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
        dib.data() + maskAt + maskStride * static_cast<std::size_t>(height - 1 - y);
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): an ARGB32 row is QRgb
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      if (mask[x / 8] & (0x80 >> (x % 8))) line[x] = 0;
    }
  }
  return image;
}

}  // namespace

// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): the one application
TApplication* Application = nullptr;

// Not a delegating constructor: the members passed on would not exist yet.
TApplication::TApplication() : TComponent(nullptr) {
  Start(argc_, argv_);
}

TApplication::TApplication(int& argc, char** argv) : TComponent(nullptr) {
  Start(argc, argv);
}

void TApplication::Start(int& argc, char** argv) {
  if (QApplication::instance() == nullptr) {
    ownedQtApp_ = std::make_unique<QApplication>(argc, argv);
  }
  // The classic look; where the style is missing Qt keeps its own.
  QApplication::setStyle(QStringLiteral("Windows"));
  Application = this;
}

TApplication::~TApplication() {
  // The forms go while the QApplication is still there.
  DestroyComponents();
  mainForm_ = nullptr;
  if (Application == this) Application = nullptr;
}

void TApplication::FormCreated(TForm* form) {
  if (mainForm_ == nullptr) mainForm_ = form;
}

void TApplication::Run() {
  if (mainForm_ != nullptr && !terminated_) mainForm_->Show();
  // Terminate() may come before the loop starts (a handler run during start-up); Qt would
  // forget a quit asked for outside a running loop, so it is remembered here.
  if (!terminated_) QApplication::exec();
  terminated_ = false;
}

void TApplication::Terminate() {
  terminated_ = true;
  QCoreApplication::exit(0);
}

void TApplication::ShowException(const std::exception& e) {
  const auto* own = dynamic_cast<const Exception*>(&e);
  presenter().showError(own != nullptr ? own->Message() : std::string(e.what()));
}

void TApplication::SetIcon(std::span<const unsigned char> iconFileBytes) {
  QImage image = iconImage(iconFileBytes);
  if (image.isNull() && iconFileBytes.size() >= 2 && iconFileBytes[0] == 'B' &&
      iconFileBytes[1] == 'M') {
    image = ReadBmp(iconFileBytes);
  }
  if (image.isNull()) {
    image = QImage::fromData(iconFileBytes.data(), static_cast<int>(iconFileBytes.size()));
  }
  if (!image.isNull()) QApplication::setWindowIcon(QIcon(QPixmap::fromImage(image)));
}

void TApplication::SetIcon(const char* themeName,
                           std::span<const unsigned char> fallbackIconFileBytes) {
  const QIcon themed = QIcon::fromTheme(QString::fromUtf8(themeName));
  if (themed.isNull()) {
    SetIcon(fallbackIconFileBytes);
  } else {
    QApplication::setWindowIcon(themed);
  }
}

}  // namespace vcl
