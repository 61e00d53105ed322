// TButton is a push button with a caption (QPushButton). TSpeedButton is a graphic button
// that shows one image of a glyph strip for its state and never takes the focus.
#pragma once

#include <string>

#include "vcl/controls.h"
#include "vcl/image.h"

namespace vcl {

class TButton : public TControl {
 public:
  explicit TButton(TForm* Owner);
  std::string Caption() const;
  void SetCaption(const std::string& caption);
};

class TSpeedButton : public TControl {
 public:
  explicit TSpeedButton(TForm* Owner);

  // NumGlyphs images side by side: [0] normal, [1] disabled, [2] pressed while held down,
  // [3] latched (unused: the buttons are never grouped). The colour of the strip's
  // bottom-left pixel is transparent.
  TPicture* Glyph() { return &glyph_; }
  void SetNumGlyphs(int numGlyphs);

 private:
  void GlyphChanged();

  TPicture glyph_;
  int numGlyphs_ = 1;
};

}  // namespace vcl
