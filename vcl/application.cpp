#include "vcl/application.h"

#include <QApplication>
#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QLibraryInfo>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QVersionNumber>

#include "vcl/bitmap.h"
#include "vcl/event_loop.h"
#include "vcl/exception.h"
#include "vcl/form.h"
#include "vcl/modal.h"

namespace vcl {

// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): the one application
TApplication* Application = nullptr;

namespace {

// A style's standard icon, made by the style only once something draws or measures it. The
// menu bar asks for its overflow arrow while it is built, and this window never shows the
// arrow (it is wider than its menu); the style reads the arrow from icon files, and Qt
// identifies each file by asking every image-format plugin it has (GIF, ICO, JPEG and the
// libraries behind them) whether it can read it.
class DeferredStyleIcon : public QIconEngine {
 public:
  DeferredStyleIcon(const QStyle* style, QStyle::StandardPixmap which)
      : style_(style), which_(which) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return icon().actualSize(size, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return icon().pixmap(size, 1.0, mode, state);
  }
  // QIcon passes the size in device pixels before Qt 6.8 and in logical pixels since, as the
  // documentation of each release says; its pixmap() takes logical ones.
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal scale) override {
    static const bool logical = QLibraryInfo::version() >= QVersionNumber(6, 8);
    return icon().pixmap(logical ? size : size / scale, scale, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return icon().availableSizes(mode, state);
  }
  bool isNull() override { return icon().isNull(); }
  QIconEngine* clone() const override { return new DeferredStyleIcon(*this); }

 private:
  const QIcon& icon() {
    if (!made_ && style_ != nullptr) {
      icon_ = style_->standardIcon(which_);
      made_ = true;
    }
    return icon_;
  }

  QPointer<const QStyle> style_;
  QStyle::StandardPixmap which_;
  QIcon icon_;
  bool made_ = false;
};

// The classic look, the menu bar's overflow arrow made when it is first drawn.
class ClassicStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                     const QWidget* widget) const override {
    if (icon == SP_ToolBarHorizontalExtensionButton && option == nullptr) {
      return QIcon(new DeferredStyleIcon(baseStyle(), icon));
    }
    return QProxyStyle::standardIcon(icon, option, widget);
  }
};

}  // namespace

// Not a delegating constructor: the members passed on would not exist yet.
TApplication::TApplication() : TComponent(nullptr) {
  Start(argc_, argv_);
}

TApplication::TApplication(int& argc, char** argv) : TComponent(nullptr) {
  Start(argc, argv);
}

void TApplication::Start(int& argc, char** argv) {
  // The classic look, unless the user chose a style (-style, QT_STYLE_OVERRIDE): set before
  // Qt starts, it is what Qt keeps when nobody chose, and what Qt replaces when somebody did.
  // Where the style is missing Qt keeps its own.
  QStyle* classic = QStyleFactory::create(QStringLiteral("Windows"));
  auto* style = classic != nullptr ? new ClassicStyle(classic) : nullptr;
  const bool qtStarts = QApplication::instance() == nullptr;
  if (qtStarts && style != nullptr) QApplication::setStyle(style);
  if (qtStarts) ownedQtApp_ = std::make_unique<QApplication>(argc, argv);
  if (!qtStarts && style != nullptr) QApplication::setStyle(style);
  if (style != nullptr && QApplication::style() != style) {
    delete style;
  } else if (style != nullptr) {
    // The application owns its style; setStyle makes it so only once the application exists.
    style->setParent(QCoreApplication::instance());
  }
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
  if (!terminated_) event_loop::Run();
  terminated_ = false;
}

void TApplication::Terminate() {
  terminated_ = true;
  event_loop::End(0);
}

void TApplication::ShowException(const std::exception& e) {
  const auto* own = dynamic_cast<const Exception*>(&e);
  ShowErrorBox(own != nullptr ? own->Message() : std::string(e.what()));
}

void TApplication::SetIcon(std::span<const unsigned char> iconFileBytes) {
  QImage image = IconImage(iconFileBytes);
  if (image.isNull() && iconFileBytes.size() >= 2 && iconFileBytes[0] == 'B' &&
      iconFileBytes[1] == 'M') {
    image = ReadBmp(iconFileBytes);
  }
  if (image.isNull()) {
    image = QImage::fromData(iconFileBytes.data(), static_cast<int>(iconFileBytes.size()));
  }
  if (!image.isNull()) QApplication::setWindowIcon(QIcon(QPixmap::fromImage(image)));
}

}  // namespace vcl
