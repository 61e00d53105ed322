// Menus: TMenuItem is one command (a QAction), a separator when its caption is "-", or a
// submenu once items are added to it. TMainMenu is a form's menu bar, TPopupMenu the menu a
// right-click opens. Choosing an item runs its OnClick through dispatch.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vcl/component.h"
#include "vcl/tracked.h"

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace vcl {

class TMenuItem;

// The items of a menu bar, a pop-up menu or a submenu, kept in step with the Qt widget that
// shows their actions. Items that are destroyed leave the list.
class MenuItemList {
 public:
  MenuItemList() = default;
  ~MenuItemList();
  MenuItemList(const MenuItemList&) = delete;
  MenuItemList& operator=(const MenuItemList&) = delete;

  void Add(TMenuItem* item, QWidget* shownIn);
  void Remove(TMenuItem* item);
  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int i) const { return items_.at(static_cast<std::size_t>(i)); }

 private:
  std::vector<TMenuItem*> items_;
};

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* Owner);
  ~TMenuItem() override;

  void SetCaption(const std::string& caption);  // "-" makes a separator line
  std::string Caption() const;
  TNotifyEvent OnClick;

  void Add(TMenuItem* child);  // makes this item a submenu
  int Count() const { return children_.Count(); }
  TMenuItem* Items(int i) const { return children_.Items(i); }

  void Click();  // what choosing it does: OnClick through dispatch
  QAction* action() const { return action_.get(); }

 private:
  friend class MenuItemList;

  std::string caption_;
  std::unique_ptr<QAction> action_;
  std::unique_ptr<QMenu> submenu_;
  MenuItemList children_;
  MenuItemList* list_ = nullptr;  // the list this item is in, if any
};

class TMainMenu : public TComponent {
 public:
  explicit TMainMenu(TComponent* Owner);
  ~TMainMenu() override;

  void Add(TMenuItem* item);
  int Count() const { return items_.Count(); }
  TMenuItem* Items(int i) const { return items_.Items(i); }
  QMenuBar* menuBar() const;  // the form it is set on takes it as its child

 private:
  Tracked<QMenuBar> bar_;
  MenuItemList items_;
};

class TPopupMenu : public TComponent {
 public:
  explicit TPopupMenu(TComponent* Owner);
  ~TPopupMenu() override;

  void Add(TMenuItem* item);
  int Count() const { return items_.Count(); }
  TMenuItem* Items(int i) const { return items_.Items(i); }

  // Opens the menu at a screen position and returns at once; the chosen item runs later.
  virtual void Popup(int screenX, int screenY);
  QMenu* menu() const;

 private:
  std::unique_ptr<QMenu> menu_;
  MenuItemList items_;
};

}  // namespace vcl
