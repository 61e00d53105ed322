// TApplication: the one application object. It owns the QApplication (unless one exists
// already, as in widget tests), creates the forms, runs the event loop and reports failures
// through the modal seam.
#pragma once

#include <exception>
#include <memory>
#include <new>
#include <span>

#include "vcl/component.h"

class QApplication;

namespace vcl {

class TForm;

class TApplication : public TComponent {
 public:
  TApplication();
  // The program's own command line: Qt takes its options (-platform, -style, ...) out of
  // argc and argv. Both must outlive the application object.
  TApplication(int& argc, char** argv);
  ~TApplication() override;

  void Initialize() {}

  // Creates a T owned by the application. `reference` holds the object's address before
  // T's constructor runs, as the form's own code may read it; if the constructor throws,
  // the storage is freed, `reference` is reset to nullptr and the failure goes on.
  // The first form created becomes the main form.
  template <class T>
  void CreateForm(T*& reference);

  TForm* MainForm() const { return mainForm_; }

  // Shows the main form and runs the event loop until Terminate() or until the main form is
  // closed. Returns at once if Terminate() came before.
  void Run();
  void Terminate();

  // The error box: a vcl::Exception shows Message(), another std::exception what().
  void ShowException(const std::exception& e);

  // The application's icon, from the bytes of an ICO or BMP file; bytes that decode to no
  // image leave the icon as it was, as the icon is only decoration.
  void SetIcon(std::span<const unsigned char> iconFileBytes);

 private:
  void Start(int& argc, char** argv);
  void FormCreated(TForm* form);

  // QApplication keeps a reference to argc and the argv array: they live as long as it.
  int argc_ = 1;
  char arg0_[9] = "zhuklony";
  char* argv_[2] = {arg0_, nullptr};
  std::unique_ptr<QApplication> ownedQtApp_;
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
};

// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): the one application
extern TApplication* Application;

template <class T>
void TApplication::CreateForm(T*& reference) {
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
  void* storage = ::operator new(sizeof(T));
  reference = static_cast<T*>(storage);
  T* form = nullptr;
  try {
    form = ::new (storage) T(this);
  } catch (...) {
    // The base subobjects are already gone again; only the raw storage remains.
    ::operator delete(storage);
    reference = nullptr;
    throw;
  }
  FormCreated(form);
}

}  // namespace vcl
