/*
 * Asks the X server named by DISPLAY for the pointer's current image over a connection of its own,
 * and gives nothing if either step fails.
 */
#include "pointer_image.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace e2e {

std::optional<PointerImage> pointerImage() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return std::nullopt;
  std::optional<PointerImage> image;
  if (XFixesCursorImage* shown = XFixesGetCursorImage(display)) {
    // Counted in elements, one unsigned long a pixel, not in bytes: 24 by 24 gives 576.
    const unsigned long count = static_cast<unsigned long>(shown->width) * shown->height;
    image = PointerImage{shown->width, shown->height, shown->xhot, shown->yhot,
                         std::vector<unsigned long>(shown->pixels, shown->pixels + count)};
    // Xlib's memory is the caller's to free; the pixels are already copied.
    XFree(shown);
  }
  XCloseDisplay(display);
  return image;
}

}  // namespace e2e
