// Seams for tests, kept out of the program: a presenter that notes each message and error
// box and returns at once, and a pop-up menu that reports where it would open. Built as the
// vcl_testing library, which only tests link.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vcl/menu.h"
#include "vcl/modal.h"

namespace vcl {

class RecordingPresenter : public MessagePresenter {
 public:
  struct Entry {
    enum Kind { Message, Error } kind;
    std::string text;
  };
  std::vector<Entry> entries;

  void showMessage(const std::string& text) override;
  void showError(const std::string& text) override;
};

// While OnPopup is set, Popup calls it with the position instead of opening the menu.
class HookedPopupMenu : public TPopupMenu {
 public:
  using TPopupMenu::TPopupMenu;
  std::function<void(int screenX, int screenY)> OnPopup;
  void Popup(int screenX, int screenY) override;
};

}  // namespace vcl
