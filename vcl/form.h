// TForm: a top-level window made of a menu bar and, below it, the client area on which the
// controls live. A right-click anywhere on the client area (controls included) opens the
// form's pop-up menu at the pointer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vcl/component.h"
#include "vcl/tracked.h"

class QWidget;

namespace vcl {

class TMainMenu;
class TPopupMenu;
class TControl;

enum TFormBorderStyle { bsSizeable, bsSingle };

class TForm : public TComponent {
 public:
  explicit TForm(TComponent* Owner);
  ~TForm() override;

  void SetCaption(const std::string& caption);
  std::string Caption() const;

  // The client area below the menu bar; with bsSingle the window is fixed at the size that
  // holds exactly this client area and the menu bar.
  void SetClientSize(int width, int height);
  int ClientWidth() const;
  int ClientHeight() const;

  void SetPosition(int left, int top);  // outer top-left corner, frame included
  void SetBorderStyle(TFormBorderStyle style);
  void SetBorderIconsNone();   // no window menu and no close, minimise or maximise button
  void SetColorBtnFace();      // background in the button-face colour
  void SetFontMsSansSerif8();  // 11 px "MS Sans Serif", or the nearest sans-serif face

  void SetMenu(TMainMenu* menu);
  void SetPopupMenu(TPopupMenu* menu);
  TPopupMenu* PopupMenu() const { return popupMenu_; }

  void Show();
  void Close();  // hides the window; closing the main form ends the application's loop
  bool Visible() const;

  QWidget* window() const;  // the top-level widget
  QWidget* client() const;  // the client area the controls are children of

  // How many times the text of one of the form's edit fields has changed other than through
  // TEdit::SetText (typing, pasting, undo): code that sets fields again and again can tell
  // from it whether a field may now show something other than what was set.
  std::uint64_t FieldEdits() const { return fieldEdits_; }

 private:
  friend class TControl;
  friend class TEdit;
  friend class FormWindow;
  friend class ClientArea;

  void ApplySize();
  void Closed();
  void ContextMenuAt(int screenX, int screenY);
  // Puts a new control's widget in its place in the stacking order: windowed controls above
  // all graphic ones, each graphic control above the graphic ones created before it.
  void Stack(QWidget* widget, bool graphic);

  std::unique_ptr<QWidget> window_;
  QWidget* client_;           // child of window_
  Tracked<QWidget> menuBar_;  // its menu deletes it
  TPopupMenu* popupMenu_ = nullptr;
  std::uint64_t fieldEdits_ = 0;
  TFormBorderStyle borderStyle_ = bsSizeable;
  int clientWidth_ = 0;
  int clientHeight_ = 0;
  std::vector<Tracked<QWidget>> windowed_;  // in creation order
};

}  // namespace vcl
