// The pointer's image as the X server of the test's display shows it now (XFixes), apart
// from the tests: Xlib's macros (None, Status) clash with GoogleTest's and Qt's names.
#pragma once

#include <optional>
#include <vector>

namespace e2e {

struct PointerImage {
  int width = 0;
  int height = 0;
  int xhot = 0;
  int yhot = 0;
  std::vector<unsigned long> pixels;  // ARGB, one per pixel
  bool operator==(const PointerImage&) const = default;
};

std::optional<PointerImage> pointerImage();

}  // namespace e2e
