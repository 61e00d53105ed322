// TControl: the base of every control on a form, a thin owner of one QWidget on the form's
// client area. Setters compare with what is shown before they touch Qt, so writing the same
// value again (as a 1 ms timer may do a thousand times a second) repaints nothing.
#pragma once

#include <memory>

#include "vcl/component.h"
#include "vcl/events.h"
#include "vcl/tracked.h"

class QWidget;
class QObject;

namespace vcl {

class TForm;

class TControl : public TComponent {
 public:
  ~TControl() override;

  void SetBounds(int left, int top, int width, int height);
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void SetLeft(int left);
  void SetTop(int top);

  bool Visible() const;  // the control's own flag, true before its window is shown
  void SetVisible(bool visible);
  bool Enabled() const;  // the control's own flag
  void SetEnabled(bool enabled);
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor);

  TNotifyEvent OnClick;         // left button pressed and released on the control
  TMouseMoveEvent OnMouseMove;  // every move over it, button held or not; X, Y in its pixels

  QWidget* widget() const;
  void Click();  // fires OnClick through dispatch, as a click does

 protected:
  enum class Kind { Graphic, Windowed };
  enum class ClickSource { Mouse, Widget };  // Widget: the subclass calls Click() itself
  // Takes `widget` (parentless) and puts it on the owner's client area.
  TControl(TForm* Owner, std::unique_ptr<QWidget> widget, Kind kind, ClickSource clicks);

  // Puts a further widget of this control (a label, say) on the form's client area in the
  // stacking order of `kind`, deferring its right-clicks to the form.
  static void PlaceOnForm(TForm* form, QWidget* widget, Kind kind);

  // Called after the control's own bounds or visibility or enabled state have changed.
  virtual void BoundsChanged() {}
  virtual void VisibleChanged() {}
  virtual void EnabledChanged() {}

 private:
  class MouseWatcher;
  std::unique_ptr<MouseWatcher> watcher_;
  Tracked<QWidget> widget_;  // the client area deletes it if the form goes first
  TCursor cursor_ = crDefault;
};

}  // namespace vcl
