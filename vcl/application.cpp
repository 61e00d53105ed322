#include "vcl/application.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleFactory>

#include "vcl/bitmap.h"
#include "vcl/exception.h"
#include "vcl/form.h"
#include "vcl/modal.h"

namespace vcl {

// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): the one application
TApplication* Application = nullptr;

namespace {

// The classic look, but for one picture: the menu bar's overflow arrow (never shown, as the
// window is wider than its menu) comes from the style's built-in drawing, not from its icon
// files, which Qt identifies by opening every image-format plugin it has (GIF, ICO, JPEG and
// the libraries behind them) while the menu bar is built.
class ClassicStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                     const QWidget* widget) const override {
    if (icon == SP_ToolBarHorizontalExtensionButton) {
      return {baseStyle()->standardPixmap(icon, option, widget)};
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
  if (!terminated_) QApplication::exec();
  terminated_ = false;
}

void TApplication::Terminate() {
  terminated_ = true;
  QCoreApplication::exit(0);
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
