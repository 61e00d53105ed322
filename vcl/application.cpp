#include "vcl/application.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "vcl/bitmap.h"
#include "vcl/exception.h"
#include "vcl/form.h"
#include "vcl/modal.h"

namespace vcl {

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

namespace {

// Runs a task once the first frame has been drawn: at the first paint event of any widget it
// posts the task, which then runs when that frame's drawing is done.
class AfterFirstFrame : public QObject {
 public:
  explicit AfterFirstFrame(std::function<void()> task)
      : QObject(QCoreApplication::instance()), task_(std::move(task)) {
    QCoreApplication::instance()->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      QCoreApplication::instance()->removeEventFilter(this);
      QTimer::singleShot(0, this, [this] {
        task_();
        deleteLater();
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> task_;
};

}  // namespace

void TApplication::SetIcon(const char* themeName,
                           std::span<const unsigned char> fallbackIconFileBytes) {
  // Looking a name up in the icon theme reads the theme's whole index (hicolor's has
  // thousands of lines): a quarter of the work before the window could be shown. The first
  // frame does not need it, so the window starts with the built-in icon and takes the
  // theme's, where the theme has one, as soon as that frame is drawn.
  SetIcon(fallbackIconFileBytes);
  new AfterFirstFrame([name = QString::fromUtf8(themeName)] {
    const QIcon themed = QIcon::fromTheme(name);
    if (!themed.isNull()) QApplication::setWindowIcon(themed);
  });
}

}  // namespace vcl
