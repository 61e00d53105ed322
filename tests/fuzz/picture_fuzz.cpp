// Any bytes in a tank bitmap's place either load as a picture or are refused with the
// layer's "Bitmap image is not valid", and a refused load leaves the control's picture as
// it was. Run with -malloc_limit_mb to catch an allocation past the layer's bounds.
#include <unistd.h>
#include <QImage>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "vcl/vcl.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "picture_fuzz: %s %s\n", what, detail.c_str());
  std::abort();
}

struct Window {
  vcl::TApplication application;
  vcl::TForm* form = new vcl::TForm(&application);
  vcl::TImage* image = new vcl::TImage(form);
  QImage before;
  std::string file;
};

Window* window = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  window = new Window;  // lives as long as the process
  window->file = "/tmp/picture_fuzz-" + std::to_string(::getpid()) + ".bmp";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Through the file, as the game loads its tanks: reading, checking and decoding.
  std::ofstream(window->file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  vcl::TPicture& picture = *window->image->Picture();
  window->before = picture.Image();
  int changes = 0;
  picture.OnChange = [&] { ++changes; };
  try {
    picture.LoadFromFile(window->file);
  } catch (const vcl::EInvalidGraphic& e) {
    if (e.Message() != "Bitmap image is not valid") fail("wrong message:", e.Message());
    if (changes != 0) fail("a refused load announced a change");
    if (picture.Image() != window->before) fail("a refused load changed the picture");
    return 0;
  } catch (const std::exception& e) {
    fail("unexpected failure:", e.what());
  } catch (...) {
    fail("unexpected failure of no known kind");
  }
  if (changes != 1) fail("a load announced no change");
  if (picture.Empty()) fail("a load left no picture");
  if (picture.Width() > static_cast<int>(vcl::kMaxBitmapSide) ||
      picture.Height() > static_cast<int>(vcl::kMaxBitmapSide)) {
    fail("a picture beyond the bound loaded");
  }
  return 0;
}
