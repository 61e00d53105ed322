/*
 * Routes each box through one process-wide presenter, looked up anew every time, so a replacement
 * takes effect from the next box.
 */
#include "vcl/modal.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <utility>

#include "vcl/application.h"
#include "vcl/form.h"
#include "vcl/timer.h"

namespace vcl {
namespace {

class MessageBoxPresenter : public MessagePresenter {
 public:
  void showMessage(const std::string& text) override { show(QMessageBox::NoIcon, text); }
  void showError(const std::string& text) override { show(QMessageBox::Critical, text); }

 private:
  static void show(QMessageBox::Icon icon, const std::string& text) {
    // Stays null while there is no main form or it is hidden; otherwise the box is modal to that
    // window.
    QWidget* parent = nullptr;
    if (Application != nullptr && Application->MainForm() != nullptr &&
        Application->MainForm()->Visible()) {
      parent = Application->MainForm()->window();
    }
    QMessageBox box(icon, QApplication::applicationName(), QString::fromStdString(text),
                    QMessageBox::Ok, parent);
    // Qt's default guesses the format, so a text holding tags could show as rich text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
  }
};

std::unique_ptr<MessagePresenter>& current() {
  static std::unique_ptr<MessagePresenter> instance = std::make_unique<MessageBoxPresenter>();
  return instance;
}

}  // namespace

MessagePresenter& presenter() {
  return *current();
}

std::unique_ptr<MessagePresenter> setPresenter(std::unique_ptr<MessagePresenter> p) {
  // Keeps current() non-null, since presenter() dereferences it unchecked.
  if (!p) p = std::make_unique<MessageBoxPresenter>();
  return std::exchange(current(), std::move(p));
}

void ShowMessage(const std::string& text) {
  WakeTimers();
  presenter().showMessage(text);
  // Timers that fell asleep under the open box start again.
  WakeTimers();
}

void ShowErrorBox(const std::string& text) {
  WakeTimers();
  presenter().showError(text);
  WakeTimers();
}

}  // namespace vcl
