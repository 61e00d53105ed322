#include "vcl/menu.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <algorithm>

#include "vcl/dispatch.h"

namespace vcl {
namespace {

// A form's pop-up menu opens with its top-left corner under the pointer, so a second
// right-click at that spot is a press at (0, 0) on the menu, which QMenu takes for a click on
// another screen (X11 reports those so) and closes on. A press whose screen position is on the
// menu is on it and leaves it open; a double-click reaches mousePressEvent too. The
// context-menu event that follows opens nothing.
class PopupQMenu : public QMenu {
 protected:
  void contextMenuEvent(QContextMenuEvent* event) override { event->accept(); }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->position().toPoint().isNull() &&
        rect().contains(mapFromGlobal(event->globalPosition().toPoint()))) {
      event->accept();
      return;
    }
    QMenu::mousePressEvent(event);
  }
};

}  // namespace

MenuItemList::~MenuItemList() {
  for (TMenuItem* item : items_) item->list_ = nullptr;
}

void MenuItemList::Add(TMenuItem* item, QWidget* shownIn) {
  if (item->list_ != nullptr) item->list_->Remove(item);
  items_.push_back(item);
  item->list_ = this;
  shownIn->addAction(item->action());
}

void MenuItemList::Remove(TMenuItem* item) {
  std::erase(items_, item);
  item->list_ = nullptr;
  // The action leaves every widget it was shown in; it only ever is in one.
  for (QObject* shownIn : item->action()->associatedObjects()) {
    if (auto* widget = qobject_cast<QWidget*>(shownIn)) widget->removeAction(item->action());
  }
}

TMenuItem::TMenuItem(TComponent* Owner) : TComponent(Owner), action_(std::make_unique<QAction>()) {
  QObject::connect(action_.get(), &QAction::triggered, [this] { Click(); });
}

TMenuItem::~TMenuItem() {
  if (list_ != nullptr) list_->Remove(this);
}

void TMenuItem::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  const bool separator = caption == "-";
  action_->setSeparator(separator);
  action_->setText(separator ? QString() : QString::fromStdString(caption));
}

std::string TMenuItem::Caption() const {
  return caption_;
}

void TMenuItem::Add(TMenuItem* child) {
  if (!submenu_) {
    submenu_ = std::make_unique<QMenu>();
    // A list may start with a separator line; Qt would hide it.
    submenu_->setSeparatorsCollapsible(false);
    action_->setMenu(submenu_.get());
  }
  children_.Add(child, submenu_.get());
}

void TMenuItem::Click() {
  dispatchNotify(OnClick, this);
}

// The bar is deleted here, or by the form it was set on if that goes first.
TMainMenu::TMainMenu(TComponent* Owner) : TComponent(Owner), bar_(new QMenuBar) {
  // Always drawn in the window, so the client area starts right below it.
  bar_->setNativeMenuBar(false);
}

TMainMenu::~TMainMenu() {
  delete bar_.data();
}

void TMainMenu::Add(TMenuItem* item) {
  items_.Add(item, bar_);
}

QMenuBar* TMainMenu::menuBar() const {
  return bar_;
}

TPopupMenu::TPopupMenu(TComponent* Owner)
    : TComponent(Owner), menu_(std::make_unique<PopupQMenu>()) {
  menu_->setSeparatorsCollapsible(false);
}

TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::Add(TMenuItem* item) {
  items_.Add(item, menu_.get());
}

void TPopupMenu::Popup(int screenX, int screenY) {
  menu_->popup(QPoint(screenX, screenY));
}

QMenu* TPopupMenu::menu() const {
  return menu_.get();
}

}  // namespace vcl
