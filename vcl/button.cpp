/*
 * Wraps two Qt buttons as form controls. The widget's own clicked signal leads to Click(), and
 * ClickSource::Widget keeps the mouse watcher from counting the same click again. For the glyph
 * button, a changed image count goes through GlyphChanged, which hands the strip to the widget,
 * and painting then picks the image by state.
 */
#include "vcl/button.h"

#include <qdrawutil.h>
#include <QAbstractButton>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace vcl {
namespace {

// A raised classic button face with one image of the glyph strip centred on it: the normal
// image, the disabled one while disabled, the pressed one (shifted a pixel) while held down.
class SpeedButtonWidget : public QAbstractButton {
 public:
  SpeedButtonWidget() { setFocusPolicy(Qt::NoFocus); }

  void setGlyphs(QPixmap strip, int count) {
    strip_ = std::move(strip);
    count_ = count;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const bool down = isDown();
    qDrawWinButton(&painter, rect(), palette(), down, &palette().brush(QPalette::Button));
    if (strip_.isNull() || count_ < 1) return;
    int index = 0;
    if (!isEnabled()) {
      index = 1;
    } else if (down) {
      index = 2;
    }
    // A strip too short for the state shows its normal image: with one image, a pressed button's
    // index 2 falls back to 0.
    if (index >= count_) index = 0;
    // A 64-pixel strip of 4 images gives 16 pixels each, so the pressed image starts at x = 32.
    const int width = strip_.width() / count_;
    const int height = strip_.height();
    const int shift = down ? 1 : 0;
    const int left = ((this->width() - width) / 2) + shift;
    const int top = ((this->height() - height) / 2) + shift;
    painter.drawPixmap(left, top, strip_, index * width, 0, width, height);
  }

 private:
  QPixmap strip_;
  int count_ = 1;
};

}  // namespace

TButton::TButton(TForm* Owner)
    : TControl(Owner, std::make_unique<QPushButton>(), Kind::Windowed, ClickSource::Widget) {
  // The connection ends with its sender, the widget, which ~TControl deletes.
  QObject::connect(static_cast<QPushButton*>(widget()), &QPushButton::clicked, [this] { Click(); });
}

std::string TButton::Caption() const {
  return static_cast<const QPushButton*>(widget())->text().toStdString();
}

void TButton::SetCaption(const std::string& caption) {
  auto* button = static_cast<QPushButton*>(widget());
  const QString shown = QString::fromStdString(caption);
  if (button->text() != shown) button->setText(shown);
}

TSpeedButton::TSpeedButton(TForm* Owner)
    : TControl(Owner, std::make_unique<SpeedButtonWidget>(), Kind::Graphic, ClickSource::Widget),
      glyph_([this] { GlyphChanged(); }) {
  QObject::connect(static_cast<SpeedButtonWidget*>(widget()), &QAbstractButton::clicked,
                   [this] { Click(); });
}

void TSpeedButton::SetNumGlyphs(int numGlyphs) {
  // A count below 1 is ignored and the old one stays, as painting divides the strip's width by it.
  if (numGlyphs_ == numGlyphs || numGlyphs < 1) return;
  numGlyphs_ = numGlyphs;
  GlyphChanged();
}

void TSpeedButton::GlyphChanged() {
  static_cast<SpeedButtonWidget*>(widget())->setGlyphs(
      QPixmap::fromImage(WithoutBottomLeftColour(glyph_.Image())), numGlyphs_);
}

}  // namespace vcl
