#include "vcl/edit.h"

#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "vcl/form.h"
#include "vcl/timer.h"

namespace vcl {

TEdit::TEdit(TForm* Owner)
    : TControl(Owner, std::make_unique<QLineEdit>(), Kind::Windowed, ClickSource::Mouse) {
  // Typing, pasting or undo in the field: what was set is no longer what is shown, and a
  // timer that writes the field has something to write over.
  QObject::connect(static_cast<QLineEdit*>(widget()), &QLineEdit::textChanged, [this, Owner] {
    shownValid_ = false;
    if (setting_) return;
    ++Owner->fieldEdits_;
    WakeTimers();
  });
}

std::string TEdit::Text() const {
  return static_cast<const QLineEdit*>(widget())->text().toStdString();
}

void TEdit::SetText(const std::string& text) {
  if (shownValid_ && text == shown_) return;
  auto* edit = static_cast<QLineEdit*>(widget());
  const QString shown = QString::fromStdString(text);
  // QLineEdit::setText with the same text would still drop the selection, the cursor
  // position and the undo history.
  if (edit->text() != shown) {
    setting_ = true;
    edit->setText(shown);
    setting_ = false;
    // A narrow field shows the start of its text, as a Windows edit does after WM_SETTEXT;
    // QLineEdit would put the cursor at the end and scroll there.
    edit->setCursorPosition(0);
  }
  shown_ = text;
  shownValid_ = edit->text() == shown;
}

TLabeledEdit::TLabeledEdit(TForm* Owner) : TEdit(Owner) {
  auto label = std::make_unique<QLabel>();
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label_ = label.get();
  // A label is a graphic control: the edit fields lie above it, as they do above pictures.
  PlaceOnForm(Owner, label.release(), Kind::Graphic);
  PlaceLabel();
}

TLabeledEdit::~TLabeledEdit() {
  delete label_.data();
}

void TLabeledEdit::SetLabel(const std::string& caption, int labelWidth) {
  label_->setText(QString::fromStdString(caption));
  labelWidth_ = labelWidth;
  PlaceLabel();
}

std::string TLabeledEdit::LabelCaption() const {
  return label_->text().toStdString();
}

QWidget* TLabeledEdit::labelWidget() const {
  return label_;
}

void TLabeledEdit::BoundsChanged() {
  PlaceLabel();
}

void TLabeledEdit::VisibleChanged() {
  label_->setVisible(Visible());
}

void TLabeledEdit::EnabledChanged() {
  label_->setEnabled(Enabled());
}

void TLabeledEdit::PlaceLabel() {
  constexpr int spacing = 3;
  constexpr int height = 13;
  // Labels size to their caption, as they do with the font the layout was drawn in;
  // a wider stand-in face must not cut the caption off.
  const int width = std::max(labelWidth_, label_->fontMetrics().horizontalAdvance(label_->text()));
  const QRect bounds(Left(), Top() - spacing - height, width, height);
  if (label_->geometry() != bounds) label_->setGeometry(bounds);
}

}  // namespace vcl
