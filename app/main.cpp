// Start-up and shut-down of ЖУКЛОНЫ!!!: one application, one main window.
#include "app/shell.h"
#include "ui/Unit1.h"
#include "ui/pictures/pictures.h"

int main() {
  vcl::TApplication application;
  vcl::Application->SetIcon(pictures::icon());
  return RunApplication(Form1);
}
