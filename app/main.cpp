// Start-up and shut-down of ЖУКЛОНЫ!!!: the command line, the display, one application,
// one main window.
#include <QGuiApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/display.h"
#include "app/shell.h"
#include "ui/Unit1.h"
#include "ui/icon.h"

namespace {

// Qt's remarks about a platform the program does not use for play (a missing runtime
// folder, say) would only hide the one line that says what is wrong.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): read by a C callback
QtMessageHandler qtsOwnHandler = nullptr;

void quiet(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg || type == QtCriticalMsg) qtsOwnHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication::setApplicationName(QStringLiteral("zhuklony"));
  QCoreApplication::setApplicationVersion(QStringLiteral(ZHUKLONY_VERSION));
  QGuiApplication::setDesktopFileName(QStringLiteral(ZHUKLONY_APP_ID));

  const std::string noDisplay = display::unreachable(argc, argv);
  // Without a display Qt gets no screen at all, only so that it reads the command line
  // (--help and --version need no display) with its own options taken out.
  std::vector<char*> arguments(argv, argv + argc);
  char platformOption[] = "-platform";
  char offscreen[] = "offscreen";
  if (!noDisplay.empty()) {
    arguments.push_back(platformOption);
    arguments.push_back(offscreen);
    qtsOwnHandler = qInstallMessageHandler(quiet);
  }
  int count = static_cast<int>(arguments.size());
  arguments.push_back(nullptr);

  vcl::TApplication application(count, arguments.data());
  if (const std::optional<int> exitCode = command_line::handle()) return *exitCode;
  if (!noDisplay.empty()) {
    std::fprintf(stderr, "zhuklony: %s\n", noDisplay.c_str());
    return 1;
  }
  application.SetIcon(ZHUKLONY_APP_ID, ui::icon());
  return RunApplication(Form1);
}
