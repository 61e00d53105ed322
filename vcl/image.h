// TPicture holds one decoded bitmap; TImage is the graphic control that shows one, optionally
// stretched and optionally without the colour of its bottom-left pixel (Transparent).
// Only BMP is read: a picture comes from a ".bmp" file (vcl/file_read.h) or from built-in
// BMP bytes, and is decoded as vcl/bitmap.h says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "vcl/bitmap.h"
#include "vcl/controls.h"

class QImage;

namespace vcl {

class TPicture {
 public:
  explicit TPicture(std::function<void()> changed = {});
  ~TPicture();
  TPicture(const TPicture&) = delete;
  TPicture& operator=(const TPicture&) = delete;

  // Reads the file by its UTF-8 name (relative to the working directory) and replaces the
  // picture only once the whole bitmap has been read. Never blocks. Throws EInvalidGraphic for
  // an extension other than ".bmp", for bytes that are no complete bitmap and for a file or a
  // picture beyond the bounds of vcl/bitmap.h; EFOpenError for a file that cannot be opened or
  // read, and for anything that is not a regular file (a directory, a pipe, a device).
  void LoadFromFile(const std::string& fileName);
  void LoadFromBytes(std::span<const unsigned char> bmpBytes);

  int Width() const;
  int Height() const;
  bool Empty() const;
  const QImage& Image() const { return *image_; }

  // Called after every successful load, once the owning control has taken the new picture
  // (a control whose picture did not change keeps what it shows).
  // It runs inside the load, so whatever it throws goes to the caller of the load.
  std::function<void()> OnChange;

 private:
  void Changed(bool newImage);

  std::unique_ptr<QImage> image_;
  std::vector<unsigned char> fileBytes_;  // what image_ was decoded from, when from a file
  std::function<void()> changed_;
};

class TImage : public TControl {
 public:
  explicit TImage(TForm* Owner);

  TPicture* Picture() { return &picture_; }
  void SetTransparent(bool transparent);
  void SetStretch(bool stretch);

 private:
  void Redraw();

  TPicture picture_;
  bool transparent_ = false;
  bool stretch_ = false;
};

// The picture with every pixel of the bottom-left pixel's colour fully transparent: a
// 16-colour picture keeps its palette, any other becomes premultiplied ARGB. How transparent
// pictures and speed-button glyphs are drawn.
QImage WithoutBottomLeftColour(const QImage& image);

}  // namespace vcl
