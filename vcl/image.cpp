#include "vcl/image.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <optional>
#include <vector>

#include "vcl/bitmap.h"
#include "vcl/exception.h"
#include "vcl/file_read.h"

namespace vcl {
namespace {

std::string lowerAscii(std::string text) {
  std::ranges::transform(text, text.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The names are UTF-8 and reach the file system unchanged.
std::filesystem::path pathOf(const std::string& fileName) {
  return {std::u8string(fileName.begin(), fileName.end())};
}

// Draws a picture at the top-left corner, cut off at the widget's edges, or stretched over
// the whole widget. Nothing else: what lies beneath shows through the rest. It keeps the
// picture as it is, not as a pixmap: the painter reads a 16-colour picture through its
// palette as it draws, where a pixmap would hold a 32-bit copy beside it (the board: 0.8 MiB
// against 0.2). A 16-colour picture drawn transparent even shares its pixels with the
// control's picture and only brings its own palette, where a keyed copy would hold the
// board's 0.2 MiB twice.
class ImageWidget : public QWidget {
 public:
  void setImage(QImage image, QList<QRgb> palette = {}) {
    image_ = std::move(image);
    palette_ = std::move(palette);
    update();
  }
  void setStretch(bool stretch) {
    stretch_ = stretch;
    update();
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (image_.isNull()) return;
    QImage shown = image_;
    if (!palette_.isEmpty()) {
      // Over the same pixels, which image_ keeps alive while it is drawn.
      shown = QImage(image_.constBits(), image_.width(), image_.height(), image_.bytesPerLine(),
                     image_.format());
      shown.setColorTable(palette_);
    }
    QPainter painter(this);
    const qreal scale = painter.device()->devicePixelRatio();
    if (stretch_) {
      painter.drawImage(rect(), shown);
    } else if (scale != std::floor(scale)) {
      // Rows would end inside screen pixels, which Qt may give to the row above or below.
      painter.drawImage(0, 0, shown);
    } else {
      // A row at a time: Qt draws a picture it reads through a palette by its generic path,
      // which hands the rows of a large one to a pool of threads (seven on 15 cores), whose
      // stacks and heaps the game would carry from its first frame on. One row Qt draws on
      // this thread, and about as fast.
      for (const QRect& exposed : event->region()) {
        const QRect area = exposed & shown.rect();
        for (int y = area.top(); y <= area.bottom(); ++y) {
          painter.drawImage(QPoint(area.left(), y), shown, QRect(area.left(), y, area.width(), 1));
        }
      }
    }
  }

 private:
  QImage image_;
  QList<QRgb> palette_;
  bool stretch_ = false;
};

QRgb bottomLeftColour(const QImage& image) {
  return image.pixel(0, image.height() - 1) & RGB_MASK;
}

// The palette of a 16-colour picture with the bottom-left pixel's colour transparent: one
// pass over 16 colours instead of a second one over every pixel.
QList<QRgb> keyedPalette(const QImage& image) {
  const QRgb key = bottomLeftColour(image);
  QList<QRgb> colours = image.colorTable();
  for (QRgb& c : colours) {
    if ((c & RGB_MASK) == key) c = 0;
  }
  return colours;
}

}  // namespace

QImage WithoutBottomLeftColour(const QImage& image) {
  if (image.isNull()) return image;
  if (image.format() == QImage::Format_Indexed8) {
    QImage keyed = image;
    keyed.setColorTable(keyedPalette(image));
    return keyed;
  }
  const QRgb key = bottomLeftColour(image);
  // Premultiplied, the format a pixmap keeps: a pixmap made of a plain ARGB image converts
  // it once more, with a pool of threads for a picture as big as the board. Opaque pixels
  // and fully transparent ones read the same in both formats.
  QImage argb = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < argb.height(); ++y) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): an ARGB32 row is QRgb
    auto* line = reinterpret_cast<QRgb*>(argb.scanLine(y));
    for (int x = 0; x < argb.width(); ++x) {
      if ((line[x] & RGB_MASK) == key) line[x] = 0;
    }
  }
  return argb;
}

TPicture::TPicture(std::function<void()> changed)
    : image_(std::make_unique<QImage>()), changed_(std::move(changed)) {}

TPicture::~TPicture() = default;

int TPicture::Width() const {
  return image_->width();
}
int TPicture::Height() const {
  return image_->height();
}
bool TPicture::Empty() const {
  return image_->isNull();
}

void TPicture::LoadFromFile(const std::string& fileName) {
  const std::string extension = pathOf(fileName).extension().string();
  if (lowerAscii(extension) != ".bmp") {
    const std::string shown = extension.empty() ? "." : extension;
    throw EInvalidGraphic("Unknown picture file extension (" + shown + ")");
  }
  std::optional<std::vector<unsigned char>> read = ReadFileAtMost(fileName, kMaxBitmapFileBytes);
  if (!read) throw EInvalidGraphic();
  std::vector<unsigned char>& bytes = *read;
  // The board reloads its files at every redraw; bytes already decoded need no second decode.
  // No valid bitmap is empty, so empty remembered bytes mean the picture came from no file.
  if (!fileBytes_.empty() && bytes == fileBytes_) {
    Changed(false);
    return;
  }
  *image_ = DecodeBitmap(bytes);
  fileBytes_ = std::move(bytes);
  Changed(true);
}

void TPicture::LoadFromBytes(std::span<const unsigned char> bmpBytes) {
  *image_ = DecodeBitmap(bmpBytes);
  fileBytes_.clear();
  Changed(true);
}

void TPicture::Changed(bool newImage) {
  if (newImage && changed_) changed_();
  if (OnChange) OnChange();
}

TImage::TImage(TForm* Owner)
    : TControl(Owner, std::make_unique<ImageWidget>(), Kind::Graphic, ClickSource::Mouse),
      picture_([this] { Redraw(); }) {}

void TImage::SetTransparent(bool transparent) {
  if (transparent_ == transparent) return;
  transparent_ = transparent;
  Redraw();
}

void TImage::SetStretch(bool stretch) {
  if (stretch_ == stretch) return;
  stretch_ = stretch;
  static_cast<ImageWidget*>(widget())->setStretch(stretch);
}

void TImage::Redraw() {
  const QImage& image = picture_.Image();
  auto* shown = static_cast<ImageWidget*>(widget());
  if (!transparent_) {
    shown->setImage(image);
  } else if (image.format() == QImage::Format_Indexed8) {
    shown->setImage(image, keyedPalette(image));
  } else {
    shown->setImage(WithoutBottomLeftColour(image));
  }
}

}  // namespace vcl
