#include "vcl/form.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFont>
#include <QMenuBar>
#include <QPalette>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include "vcl/application.h"
#include "vcl/dispatch.h"
#include "vcl/menu.h"

namespace vcl {

// The top-level window; tells its form when it is closed by any means.
class FormWindow : public QWidget {
 public:
  explicit FormWindow(TForm& form) : form_(form) {}

 protected:
  void closeEvent(QCloseEvent* event) override {
    event->accept();
    form_.Closed();
  }

 private:
  TForm& form_;
};

// The client area. The controls on it show no context menu of their own, so every right-click
// on the form ends up here.
class ClientArea : public QWidget {
 public:
  ClientArea(TForm& form, QWidget* parent) : QWidget(parent), form_(form) {}

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override {
    if (form_.PopupMenu() == nullptr) {
      event->ignore();
      return;
    }
    event->accept();
    form_.ContextMenuAt(event->globalPos().x(), event->globalPos().y());
  }

 private:
  TForm& form_;
};

TForm::TForm(TComponent* Owner)
    : TComponent(Owner),
      window_(std::make_unique<FormWindow>(*this)),
      client_(new ClientArea(*this, window_.get())) {
  auto* layout = new QVBoxLayout(window_.get());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(client_);
  ApplySize();
}

TForm::~TForm() {
  // Controls, menus and timers first: their widgets live in this window.
  DestroyComponents();
}

void TForm::SetCaption(const std::string& caption) {
  window_->setWindowTitle(QString::fromStdString(caption));
}

std::string TForm::Caption() const {
  return window_->windowTitle().toStdString();
}

void TForm::SetClientSize(int width, int height) {
  clientWidth_ = width;
  clientHeight_ = height;
  ApplySize();
}

int TForm::ClientWidth() const {
  return client_->width();
}
int TForm::ClientHeight() const {
  return client_->height();
}

void TForm::SetPosition(int left, int top) {
  window_->move(left, top);
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
  borderStyle_ = style;
  ApplySize();
}

void TForm::ApplySize() {
  QLayout* layout = window_->layout();
  if (borderStyle_ == bsSingle) {
    // The window takes exactly the size of the menu bar plus the fixed client area.
    client_->setFixedSize(clientWidth_, clientHeight_);
    layout->setSizeConstraint(QLayout::SetFixedSize);
  } else {
    client_->setMinimumSize(0, 0);
    client_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    layout->setSizeConstraint(QLayout::SetDefaultConstraint);
    window_->setMinimumSize(0, 0);
    window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const int barHeight = menuBar_ != nullptr ? menuBar_->sizeHint().height() : 0;
    window_->resize(clientWidth_, barHeight + clientHeight_);
    client_->resize(clientWidth_, clientHeight_);
  }
  layout->activate();
}

void TForm::SetBorderIconsNone() {
  const bool shown = window_->isVisible();
  window_->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  if (shown) window_->show();  // changing the flags hides a window
}

void TForm::SetColorBtnFace() {
  QPalette palette = window_->palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::Button));
  window_->setPalette(palette);
  window_->setAutoFillBackground(true);
}

void TForm::SetFontMsSansSerif8() {
  // Where "MS Sans Serif" is missing, faces with Arial's narrow metrics come closest to it
  // (the layout's label widths were measured in it); failing those, any sans-serif face.
  QFont font;
  font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                    QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  window_->setFont(font);
}

void TForm::SetMenu(TMainMenu* menu) {
  QWidget* bar = menu != nullptr ? menu->menuBar() : nullptr;
  if (bar == menuBar_.data()) return;
  QLayout* layout = window_->layout();
  if (menuBar_ != nullptr && layout->menuBar() == menuBar_) {
    layout->setMenuBar(nullptr);
    menuBar_->hide();
    menuBar_->setParent(nullptr);  // it stays its menu's
  }
  menuBar_ = bar;
  layout->setMenuBar(bar);
  if (bar != nullptr) bar->show();
  ApplySize();
}

void TForm::SetPopupMenu(TPopupMenu* menu) {
  popupMenu_ = menu;
}

void TForm::Show() {
  // A fixed window opens at its own size and place, even where the platform opens windows
  // full-screen by default (the browser's): show() would follow that default.
  if (borderStyle_ == bsSingle) {
    window_->setVisible(true);
  } else {
    window_->show();
  }
}

void TForm::Close() {
  window_->close();
}

bool TForm::Visible() const {
  return window_->isVisible();
}

QWidget* TForm::window() const {
  return window_.get();
}

QWidget* TForm::client() const {
  return client_;
}

void TForm::Closed() {
  if (Application != nullptr && Application->MainForm() == this) Application->Terminate();
}

void TForm::ContextMenuAt(int screenX, int screenY) {
  // Opened once the mouse event is over: the second press of a quick pair of right-clicks
  // is followed by a double-click event, which would close a menu already open.
  QTimer::singleShot(0, window_.get(), [this, screenX, screenY] {
    if (TPopupMenu* menu = popupMenu_)
      dispatch([menu, screenX, screenY] { menu->Popup(screenX, screenY); });
  });
}

void TForm::Stack(QWidget* widget, bool graphic) {
  if (!graphic) {
    windowed_.emplace_back(widget);  // a new child is already the topmost one
    return;
  }
  // Windowed controls are never restacked, so the oldest one left is the lowest of them.
  std::erase_if(windowed_, [](const Tracked<QWidget>& w) { return w.isNull(); });
  if (!windowed_.empty()) widget->stackUnder(windowed_.front());
}

}  // namespace vcl
