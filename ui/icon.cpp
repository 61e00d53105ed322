/*
 * Passes on the embedded icon file's bytes as a view, undecoded.
 */
#include "ui/icon.h"

#include "ui/pictures/embedded.h"

namespace ui {

std::span<const unsigned char> icon() {
  return pictures::embedded::icon_ico();
}

}  // namespace ui
