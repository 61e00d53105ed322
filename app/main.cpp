// Start-up and shut-down: bring up the application, create the one window, run
// the message loop until the window closes. A failure that escapes any of that
// is shown in the error box and the run ends with exit code 1.
#include "ui/Unit1.h"
#include "ui/pictures/pictures.h"
#include "vcl/vcl.h"

int main() {
  vcl::TApplication application;
  try {
    vcl::Application->SetIcon(pictures::icon());
    vcl::Application->Initialize();
    vcl::Application->CreateForm(Form1);
    vcl::Application->Run();
  } catch (const vcl::Exception& failure) {
    vcl::Application->ShowException(failure);
    return 1;
  } catch (...) {
    // Anything outside the exception family is reported as a failure with no text.
    try {
      throw vcl::Exception("");
    } catch (const vcl::Exception& failure) {
      vcl::Application->ShowException(failure);
    }
    return 1;
  }
  return 0;
}
