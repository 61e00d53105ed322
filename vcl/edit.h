// TEdit is a one-line edit field (QLineEdit); TLabeledEdit adds a caption label above it that
// follows the field when it moves, hides or shows.
#pragma once

#include <string>

#include "vcl/controls.h"
#include "vcl/tracked.h"

class QLabel;

namespace vcl {

class TEdit : public TControl {
 public:
  explicit TEdit(TForm* Owner);
  std::string Text() const;
  void SetText(const std::string& text);  // same text: no repaint, selection and undo kept

 private:
  // The text last set, while the field still shows exactly it: the status timer sets every
  // field a thousand times a second, and comparing with this needs no conversion.
  std::string shown_;
  bool shownValid_ = false;
  bool setting_ = false;  // inside SetText: a change that is no edit
};

class TLabeledEdit : public TEdit {
 public:
  explicit TLabeledEdit(TForm* Owner);
  ~TLabeledEdit() override;

  // The label lies 3 px above the field, left-aligned with it, 13 px high:
  // (Left, Top - 16, labelWidth, 13).
  void SetLabel(const std::string& caption, int labelWidth);
  std::string LabelCaption() const;
  QWidget* labelWidget() const;

 protected:
  void BoundsChanged() override;
  void VisibleChanged() override;
  void EnabledChanged() override;

 private:
  void PlaceLabel();

  Tracked<QLabel> label_;
  int labelWidth_ = 0;
};

}  // namespace vcl
