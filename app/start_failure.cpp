/*
 * Stands in as Qt's message handler during start-up: qt.qpa.* messages above debug level are
 * collected while still being passed on to the previous handler, and a fatal message turns them
 * into a single line. The handler takes no user data, so it shares one State with watch() and
 * qtStarted(), which must run in that order because the second restores what the first saved.
 */
#include "app/start_failure.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

#include "app/console.h"

namespace start_failure {
namespace {

struct State {
  QtMessageHandler qtsOwnHandler = nullptr;
  std::mutex taken;  // Qt's threads may speak while it starts
  std::vector<std::pair<QByteArray, QString>> platformRemarks;  // qt.qpa.*: category, text
};

State& state() {
  static State s;
  return s;
}

// The platforms Qt gave up on, in the order it tried them, as its platform remarks name them;
// empty when they do not. Qt's Wayland platform does not name the display it tried: the line
// names the one it was given, if any.
QString problems(const std::vector<std::pair<QByteArray, QString>>& remarks) {
  QStringList problems;
  const QString couldNotConnect = QStringLiteral("could not connect to display");
  const auto cannotOpen = [](const char* platform, const QString& display) {
    return QString::fromUtf8("не удалось открыть дисплей ") + platform +
           (display.isEmpty() ? QString() : QString::fromUtf8(" «%1»").arg(display));
  };
  QString x11;
  for (const auto& [category, text] : remarks) {
    // The first quoted word: `Could not load the Qt platform plugin "xcb" in ""` gives xcb, and a
    // text without quotes gives an empty name.
    const QString platform = text.section(QLatin1Char('"'), 1, 1);
    if (category == "qt.qpa.xcb" && text.startsWith(couldNotConnect)) {
      const QString display = text.mid(couldNotConnect.size()).trimmed();
      x11 = display.isEmpty()
                ? QString::fromUtf8("не удалось открыть дисплей X11: переменная DISPLAY не задана")
                : cannotOpen("X11", display);
      problems.append(x11);
    } else if (category != "qt.qpa.plugin" || platform.isEmpty()) {
      continue;
    } else if (text.startsWith(QStringLiteral("Could not find"))) {
      problems.append(QString::fromUtf8("платформа Qt «%1» не установлена").arg(platform));
    } else if (platform.startsWith(QStringLiteral("xcb"))) {
      // The xcb remark, if it came earlier, knows the display; repeating its exact text here lets
      // removeDuplicates() below merge the two into one.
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

void note(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  State& s = state();
  if (type != QtFatalMsg) {
    if (type != QtDebugMsg && QByteArrayView(context.category).startsWith("qt.qpa.")) {
      const std::scoped_lock taken(s.taken);
      // The category is copied because the context only lends its pointer for this call.
      s.platformRemarks.emplace_back(context.category, text);
    }
    s.qtsOwnHandler(type, context, text);
    return;
  }
  QString failure;
  {
    const std::scoped_lock taken(s.taken);
    failure = problems(s.platformRemarks);
  }
  // With no platform problem on record the fatal error has another cause, so it goes through
  // unchanged.
  if (failure.isEmpty()) {
    s.qtsOwnHandler(type, context, text);
    return;
  }
  console::write(console::Stream::Error, QCoreApplication::applicationName() +
                                             QStringLiteral(": ") + failure + QLatin1Char('\n'));
  // Returning would let Qt go on to abort(); _Exit also skips static destructors and atexit
  // handlers while Qt is half started.
  std::_Exit(1);
}

}  // namespace

void watch() {
  state().qtsOwnHandler = qInstallMessageHandler(note);
}

void qtStarted() {
  qInstallMessageHandler(state().qtsOwnHandler);
}

}  // namespace start_failure
