// Start-up and shut-down of ЖУКЛОНЫ!!!: the command line, one application, one main window,
// the message loop.
#include <QGuiApplication>
#include <optional>

#include "app/command_line.h"
#include "app/run_end.h"
#include "app/shell.h"
#include "app/start_failure.h"
#include "ui/Unit1.h"
#include "ui/icon.h"

int main(int argc, char** argv) {
  QCoreApplication::setApplicationName(QStringLiteral("zhuklony"));
  QCoreApplication::setApplicationVersion(QStringLiteral(ZHUKLONY_VERSION));
  QGuiApplication::setDesktopFileName(QStringLiteral(ZHUKLONY_APP_ID));
  if (const std::optional<int> exitCode = command_line::answer(argc, argv)) return *exitCode;

  // Qt alone chooses where the window opens, and takes its own options (-platform, -display,
  // -style, ...) out of the command line.
  start_failure::watch();
  vcl::TApplication application(argc, argv);
  start_failure::qtStarted();

  application.SetIcon(ui::icon());
  return run_end::Finish(RunApplication(Form1));
}
