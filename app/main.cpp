// Start-up and shut-down of ЖУКЛОНЫ!!!: one application, the command line, one main window,
// the message loop.
#include <QGuiApplication>
#include <optional>

#include "app/command_line.h"
#include "app/shell.h"
#include "app/start_failure.h"
#include "ui/Unit1.h"
#include "ui/icon.h"

int main(int argc, char** argv) {
  QCoreApplication::setApplicationName(QStringLiteral("zhuklony"));
  QCoreApplication::setApplicationVersion(QStringLiteral(ZHUKLONY_VERSION));
  QGuiApplication::setDesktopFileName(QStringLiteral(ZHUKLONY_APP_ID));
  // The run the program starts itself to judge its command line opens no window.
  if (const std::optional<int> exitCode = command_line::answerIfOwnRun(argc, argv)) {
    return *exitCode;
  }

  // Qt alone chooses where the window opens, and takes its own options (-platform,
  // -display, -style, ...) out of the command line before the game reads the rest.
  start_failure::watch(argc, argv);
  vcl::TApplication application(argc, argv);
  start_failure::qtStarted();
  if (const std::optional<int> exitCode = command_line::handle(argc, argv)) return *exitCode;

  application.SetIcon(ui::icon());
  return RunApplication(Form1);
}
