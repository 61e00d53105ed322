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
#include <vector>

#include "app/command_line.h"

namespace start_failure {
namespace {

// One of Qt's messages, with copies of what its context points to.
struct Message {
  QtMsgType type;
  QByteArray category;
  QByteArray file;
  QByteArray function;
  int line;
  QString text;
  QByteArray written;  // as Qt's own handler writes it on standard error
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
    if (write(STDERR_FILENO, m.written.constData(), static_cast<std::size_t>(m.written.size())) <
        0) {
      break;
    }
  }
  if (info->si_code <= 0) raise(signal);
}

QString x11Problem(const std::optional<QString>& display) {
  QString problem = QString::fromUtf8("не удалось открыть дисплей X11");
  if (!display) return problem;
  if (display->isEmpty()) return problem + QString::fromUtf8(": переменная DISPLAY не задана");
  return problem + QString::fromUtf8(" «%1»").arg(*display);
}

// Qt's Wayland platform does not name the display it tried: the one it was given, if any.
QString waylandProblem() {
  const QString given = qEnvironmentVariable("WAYLAND_DISPLAY");
  return QString::fromUtf8("не удалось открыть дисплей Wayland") +
         (given.isEmpty() ? QString() : QString::fromUtf8(" «%1»").arg(given));
}

// The platforms Qt gave up on, in the order it tried them, as its platform remarks (qt.qpa.*)
// name them; empty when they do not.
QString problems() {
  QStringList problems;
  const auto add = [&problems](const QString& problem) {
    if (!problems.contains(problem)) problems.append(problem);
  };
  const QString couldNotConnect = QStringLiteral("could not connect to display");
  std::optional<QString> x11Display;
  for (const Message& m : state().kept) {
    if (m.type == QtDebugMsg) continue;
    if (m.category == "qt.qpa.xcb" && m.text.startsWith(couldNotConnect)) {
      x11Display = m.text.mid(couldNotConnect.size()).trimmed();
      add(x11Problem(x11Display));
    } else if (m.category == "qt.qpa.plugin") {
      const QString platform = m.text.section(QLatin1Char('"'), 1, 1);
      if (platform.isEmpty()) continue;
      if (m.text.startsWith(QStringLiteral("Could not find"))) {
        add(QString::fromUtf8("платформа Qt «%1» не установлена").arg(platform));
      } else if (platform.startsWith(QStringLiteral("xcb"))) {
        add(x11Problem(x11Display));
      } else if (platform.startsWith(QStringLiteral("wayland"))) {
        add(waylandProblem());
      } else {
        add(QString::fromUtf8("не удалось запустить платформу Qt «%1»").arg(platform));
      }
    }
  }
  return problems.join(QStringLiteral("; "));
}

// Qt could open no platform. The command line still gets its answer, then the one line.
[[noreturn]] void failed(const QString& problems) {
  const State& s = state();
  QStringList arguments;
  for (int i = 0; i < *s.argc; ++i) arguments.append(QString::fromLocal8Bit(s.argv[i]));
  if (const std::optional<int> exitCode = command_line::answerInOwnRun(arguments)) {
    std::_Exit(*exitCode);
  }
  std::fprintf(stderr, "%s: %s\n", QCoreApplication::applicationName().toUtf8().constData(),
               problems.toUtf8().constData());
  std::_Exit(1);
}

void keep(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  State& s = state();
  QString failure;
  {
    const std::scoped_lock taken(s.taken);
    s.kept.push_back({type, context.category, context.file, context.function, context.line, text,
                      qFormatLogMessage(type, context, text).toLocal8Bit() + '\n'});
    if (type == QtFatalMsg) failure = problems();
  }
  if (type != QtFatalMsg) return;
  if (!failure.isEmpty()) failed(failure);
  // Any other fatal error ends the program as Qt ends it, with all that was said.
  qtStarted();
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
