// The one seam for modal boxes: ShowMessage and Application->ShowException both go through
// the current presenter. The program uses real QMessageBoxes; widget tests install one
// that notes the text and returns at once (vcl/testing.h).
#pragma once

#include <memory>
#include <string>

namespace vcl {

class MessagePresenter {
 public:
  virtual ~MessagePresenter() = default;
  virtual void showMessage(const std::string& text) = 0;  // one OK button; returns when dismissed
  virtual void showError(const std::string& text) = 0;  // error icon and OK; returns when dismissed
};

// The presenter in use; a QMessageBox-based one unless another has been set.
MessagePresenter& presenter();

// Installs `p` (nullptr brings back the QMessageBox-based one) and returns the previous one.
std::unique_ptr<MessagePresenter> setPresenter(std::unique_ptr<MessagePresenter> p);

// Both show their box through the current presenter. A box runs an event loop of its own,
// under which ticks go on: the timers wake as it opens and as it closes.
void ShowMessage(const std::string& text);
void ShowErrorBox(const std::string& text);

}  // namespace vcl
