// The program's outermost frame: initialise the application, create the main
// window, run the message loop. A failure that escapes any of that is shown in
// the error box and makes the run end with exit code 1; an ordinary end gives 0.
#pragma once

#include "vcl/vcl.h"

template <class MainForm>
int RunApplication(MainForm*& reference) {
  try {
    vcl::Application->Initialize();
    vcl::Application->CreateForm(reference);
    vcl::Application->Run();
  } catch (const vcl::Exception& failure) {
    vcl::Application->ShowException(failure);
    return 1;
  } catch (...) {
    // Anything outside the exception family is reported as a failure with no text.
    vcl::Application->ShowException(vcl::Exception(""));
    return 1;
  }
  return 0;
}
