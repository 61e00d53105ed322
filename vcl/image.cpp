#include "vcl/image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "vcl/exception.h"

namespace vcl {
namespace {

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
  if (bytes.size() < fileHeader + infoSize) return false;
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

QImage decodeBitmap(std::span<const unsigned char> bytes) {
  if (!bitmapIsValid(bytes)) throw EInvalidGraphic();
  QImage image = ReadBmp(bytes);
  if (image.isNull()) throw EInvalidGraphic();
  return image;
}

std::string lowerAscii(std::string text) {
  std::ranges::transform(text, text.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The names are UTF-8 and reach the file system unchanged.
std::filesystem::path pathOf(const std::string& fileName) {
  return {std::u8string(fileName.begin(), fileName.end())};
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Opens without blocking (a pipe with no writer would block in open) and looks at what
// was opened rather than at the path, which may change in between: only a regular file
// is read, and never more than the bound, however large it is or grows.
std::vector<unsigned char> readFile(const std::string& fileName) {
  const FileDescriptor file(::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) throw EFOpenError(fileName);
  struct stat status {};
  if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) throw EFOpenError(fileName);
  if (status.st_size < 0 || static_cast<std::uint64_t>(status.st_size) > kMaxBitmapFileBytes) {
    throw EInvalidGraphic();
  }
  constexpr std::size_t limit = kMaxBitmapFileBytes + 1;  // one more shows it has grown past
  std::vector<unsigned char> bytes(std::min<std::size_t>(
      limit, std::max<std::size_t>(static_cast<std::size_t>(status.st_size) + 1, 4096)));
  std::size_t filled = 0;
  while (filled < limit) {
    if (filled == bytes.size()) bytes.resize(std::min(limit, bytes.size() * 2));
    const ssize_t got = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw EFOpenError(fileName);
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  if (filled > kMaxBitmapFileBytes) throw EInvalidGraphic();
  bytes.resize(filled);
  return bytes;
}

// Draws a pixmap at the top-left corner, cut off at the widget's edges, or stretched over
// the whole widget. Nothing else: what lies beneath shows through the rest.
class ImageWidget : public QWidget {
 public:
  void setPixmap(QPixmap pixmap) {
    pixmap_ = std::move(pixmap);
    update();
  }
  void setStretch(bool stretch) {
    stretch_ = stretch;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (pixmap_.isNull()) return;
    QPainter painter(this);
    if (stretch_) {
      painter.drawPixmap(rect(), pixmap_);
    } else {
      painter.drawPixmap(0, 0, pixmap_);
    }
  }

 private:
  QPixmap pixmap_;
  bool stretch_ = false;
};

}  // namespace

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

QImage WithoutBottomLeftColour(const QImage& image) {
  if (image.isNull()) return image;
  const QRgb key = image.pixel(0, image.height() - 1) & RGB_MASK;
  if (image.format() == QImage::Format_Indexed8) {
    // The board is a 16-colour picture of 450 x 450: clearing its palette entries of that
    // colour is one pass over 16 colours instead of a second one over every pixel.
    QList<QRgb> colours = image.colorTable();
    for (QRgb& c : colours) {
      if ((c & RGB_MASK) == key) c = 0;
    }
    QImage keyed = image;
    keyed.setColorTable(colours);
    return keyed.convertToFormat(QImage::Format_ARGB32);
  }
  QImage argb = image.convertToFormat(QImage::Format_ARGB32);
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
  std::vector<unsigned char> bytes = readFile(fileName);
  // The board reloads its files at every redraw; bytes already decoded need no second decode.
  // No valid bitmap is empty, so empty remembered bytes mean the picture came from no file.
  if (!fileBytes_.empty() && bytes == fileBytes_) {
    Changed(false);
    return;
  }
  *image_ = decodeBitmap(bytes);
  fileBytes_ = std::move(bytes);
  Changed(true);
}

void TPicture::LoadFromBytes(std::span<const unsigned char> bmpBytes) {
  *image_ = decodeBitmap(bmpBytes);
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
  static_cast<ImageWidget*>(widget())->setPixmap(
      QPixmap::fromImage(transparent_ ? WithoutBottomLeftColour(image) : image));
}

}  // namespace vcl
