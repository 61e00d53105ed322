// Start-up and shut-down of ЖУКЛОНЫ!!!: one application, one main window.
#include "app/shell.h"
#include "ui/Unit1.h"
#include "ui/pictures/embedded.h"

int main() {
  vcl::TApplication application;
  vcl::Application->SetIcon(pictures::embedded::icon_ico());
  return RunApplication(Form1);
}
