/*
 * Appends boxes to `entries` in call order, never clearing them; without a hook, a pop-up menu
 * opens as usual.
 */
#include "vcl/testing.h"

namespace vcl {

void RecordingPresenter::showMessage(const std::string& text) {
  entries.push_back({Entry::Message, text});
}

void RecordingPresenter::showError(const std::string& text) {
  entries.push_back({Entry::Error, text});
}

void HookedPopupMenu::Popup(int screenX, int screenY) {
  if (OnPopup) {
    OnPopup(screenX, screenY);
    return;
  }
  TPopupMenu::Popup(screenX, screenY);
}

}  // namespace vcl
