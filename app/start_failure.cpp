#include "app/start_failure.h"

#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace start_failure {
namespace {

// One of Qt's messages, with copies of what its context points to.
struct Message {
  QtMsgType type;
  QByteArray file;
  int line;
  QByteArray function;
  QByteArray category;
  QString text;
  std::string written;  // as Qt's own handler writes it on standard error
};

// How a start dies other than by Qt's fatal error: Qt's abort after a message made fatal
// (QT_FATAL_WARNINGS), a failed assertion, a crash.
constexpr int kDeaths[] = {SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGFPE};

struct State {
  int* argc = nullptr;
  char** argv = nullptr;
  QtMessageHandler qtsOwnHandler = nullptr;
  struct sigaction before[std::size(kDeaths)] = {};
  std::mutex taken;  // Qt's threads may speak while it starts
  std::vector<Message> kept;
};

State& state() {
  static State s;
  return s;
}

const char* orNull(const QByteArray& bytes) {
  return bytes.isNull() ? nullptr : bytes.constData();
}

void restoreSignals() {
  State& s = state();
  for (std::size_t i = 0; i < std::size(kDeaths); ++i) sigaction(kDeaths[i], &s.before[i], nullptr);
}

// What Qt said goes on to its own handler, unchanged.
void passOn() {
  State& s = state();
  const std::scoped_lock taken(s.taken);
  for (const Message& m : s.kept) {
    const QMessageLogContext context(orNull(m.file), m.line, orNull(m.function),
                                     orNull(m.category));
    s.qtsOwnHandler(m.type, context, m.text);
  }
  s.kept.clear();
}

// A start that dies still shows what Qt said before, as Qt's handler would have written it,
// through the one call a dying program can trust. Then the death takes its course: a fault
// strikes again on return, a signal that was sent is sent again.
void died(int signal, siginfo_t* info, void* /*context*/) {
  restoreSignals();
  for (const Message& m : state().kept) {
    if (write(STDERR_FILENO, m.written.data(), m.written.size()) < 0) break;
  }
  if (info->si_code <= 0) raise(signal);
}

// The platforms Qt gave up on, in the order it tried them, as its platform remarks (qt.qpa.*)
// name them; empty when they do not. Qt's Wayland platform does not name the display it
// tried: the line names the one it was given, if any.
QString problems() {
  QStringList problems;
  const QString couldNotConnect = QStringLiteral("could not connect to display");
  const auto cannotOpen = [](const char* platform, const QString& display) {
    return QString::fromUtf8("не удалось открыть дисплей ") + platform +
           (display.isEmpty() ? QString() : QString::fromUtf8(" «%1»").arg(display));
  };
  QString x11;
  for (const Message& m : state().kept) {
    if (m.type == QtDebugMsg) continue;
    const QString platform = m.text.section(QLatin1Char('"'), 1, 1);
    if (m.category == "qt.qpa.xcb" && m.text.startsWith(couldNotConnect)) {
      const QString display = m.text.mid(couldNotConnect.size()).trimmed();
      x11 = display.isEmpty()
                ? QString::fromUtf8("не удалось открыть дисплей X11: переменная DISPLAY не задана")
                : cannotOpen("X11", display);
      problems.append(x11);
    } else if (m.category != "qt.qpa.plugin" || platform.isEmpty()) {
      continue;
    } else if (m.text.startsWith(QStringLiteral("Could not find"))) {
      problems.append(QString::fromUtf8("платформа Qt «%1» не установлена").arg(platform));
    } else if (platform.startsWith(QStringLiteral("xcb"))) {
      problems.append(x11.isEmpty() ? cannotOpen("X11", {}) : x11);
    } else if (platform.startsWith(QStringLiteral("wayland"))) {
      problems.append(cannotOpen("Wayland", qEnvironmentVariable("WAYLAND_DISPLAY")));
    } else {
      problems.append(QString::fromUtf8("не удалось запустить платформу Qt «%1»").arg(platform));
    }
  }
  problems.removeDuplicates();
  return problems.join(QStringLiteral("; "));
}

void keep(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  State& s = state();
  QString failure;
  {
    const std::scoped_lock taken(s.taken);
    s.kept.push_back({type, context.file, context.line, context.function, context.category, text,
                      qFormatLogMessage(type, context, text).toLocal8Bit().toStdString() + '\n'});
    if (type == QtFatalMsg) failure = problems();
  }
  if (type != QtFatalMsg) return;
  if (failure.isEmpty()) {
    // Any other fatal error ends the program as Qt ends it, with all that was said.
    qtStarted();
    return;
  }
  // Qt could open no platform: the command line still gets its answer, then the one line.
  if (const std::optional<int> exitCode = command_line::answerInOwnRun(*s.argc, s.argv)) {
    std::_Exit(*exitCode);
  }
  std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
               failure.toUtf8().constData());
  std::_Exit(1);
}

}  // namespace

void watch(int& argc, char** argv) {
  State& s = state();
  s.argc = &argc;
  s.argv = argv;
  s.qtsOwnHandler = qInstallMessageHandler(keep);
  struct sigaction dying = {};
  dying.sa_sigaction = died;
  dying.sa_flags = SA_SIGINFO;
  sigemptyset(&dying.sa_mask);
  for (std::size_t i = 0; i < std::size(kDeaths); ++i) sigaction(kDeaths[i], &dying, &s.before[i]);
}

void qtStarted() {
  restoreSignals();
  qInstallMessageHandler(state().qtsOwnHandler);
  passOn();
}

}  // namespace start_failure
