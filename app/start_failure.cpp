#include "app/start_failure.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"

namespace start_failure {
namespace {

// Carries the line from the run in which Qt failed to the run that reads the command line.
constexpr char kFailureVariable[] = "ZHUKLONY_NO_DISPLAY";

// What one of Qt's platform categories (qt.qpa.*) said during the start.
struct Remark {
  std::string category;
  std::string text;
};

struct State {
  int* argc = nullptr;
  char** argv = nullptr;
  QtMessageHandler qtsOwnHandler = nullptr;
  std::mutex remarksTaken;  // Qt's threads may speak while it starts
  std::vector<Remark> remarks;
  // Standard error while Qt starts, and the real one meanwhile.
  std::FILE* held = nullptr;
  int realStandardError = -1;
  // In the run after a failure: the line that run ends with.
  bool afterFailure = false;
  std::string failure;
};

State& state() {
  static State s;
  return s;
}

// The libraries below Qt write to the file descriptor itself (the Wayland client library
// complains there of a missing runtime folder), so it is the descriptor that is held.
void holdStandardError() {
  State& s = state();
  std::fflush(stderr);
  s.held = std::tmpfile();
  if (s.held == nullptr) return;
  s.realStandardError = dup(STDERR_FILENO);
  if (s.realStandardError < 0 || dup2(fileno(s.held), STDERR_FILENO) < 0) {
    if (s.realStandardError >= 0) close(s.realStandardError);
    s.realStandardError = -1;
    std::fclose(s.held);
    s.held = nullptr;
  }
}

// Puts the real standard error back; what was written meanwhile follows it when `replay`.
void releaseStandardError(bool replay) {
  State& s = state();
  if (s.held == nullptr) return;
  std::fflush(stderr);
  dup2(s.realStandardError, STDERR_FILENO);
  close(s.realStandardError);
  s.realStandardError = -1;
  if (replay) {
    std::rewind(s.held);
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, s.held)) > 0)
      std::fwrite(buffer, 1, n, stderr);
    std::fflush(stderr);
  }
  std::fclose(s.held);
  s.held = nullptr;
}

void say(const std::string& line) {
  std::fprintf(stderr, "%s: %s\n", QCoreApplication::applicationName().toUtf8().constData(),
               line.c_str());
  std::fflush(stderr);
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

std::string quoted(std::string_view text) {
  const std::size_t open = text.find('"');
  const std::size_t close = open == std::string_view::npos ? open : text.find('"', open + 1);
  if (close == std::string_view::npos) return {};
  return std::string(text.substr(open + 1, close - open - 1));
}

// `display` as Qt's X11 platform named it; nothing when it did not say.
std::string x11Problem(const std::optional<std::string>& display) {
  if (!display) return "не удалось открыть дисплей X11";
  if (display->empty()) return "не удалось открыть дисплей X11: переменная DISPLAY не задана";
  return "не удалось открыть дисплей X11 «" + *display + "»";
}

// Qt's Wayland platform does not name the socket it tried; the client library takes
// WAYLAND_DISPLAY, else "wayland-0", in XDG_RUNTIME_DIR unless the name is a path.
std::string waylandProblem() {
  std::string name = environment("WAYLAND_DISPLAY");
  if (name.empty()) name = "wayland-0";
  std::string problem = "не удалось открыть дисплей Wayland «" + name + "»";
  if (!name.starts_with('/') && environment("XDG_RUNTIME_DIR").empty()) {
    problem += ": переменная XDG_RUNTIME_DIR не задана";
  }
  return problem;
}

// One line, in the order Qt tried them, of the platforms Qt gave up on.
std::string problemLine(const QString& fatalMessage) {
  std::vector<std::string> problems;
  const auto add = [&](const std::string& problem) {
    if (std::ranges::find(problems, problem) == problems.end()) problems.push_back(problem);
  };
  std::optional<std::string> x11Display;
  const std::scoped_lock taken(state().remarksTaken);
  for (const Remark& remark : state().remarks) {
    if (remark.category == "qt.qpa.xcb") {
      constexpr std::string_view kCouldNot = "could not connect to display";
      if (remark.text.starts_with(kCouldNot)) {
        std::string name = remark.text.substr(kCouldNot.size());
        name.erase(0, name.find_first_not_of(' '));
        x11Display = name;
      }
    } else if (remark.category == "qt.qpa.plugin") {
      const std::string platform = quoted(remark.text);
      if (platform.empty()) continue;
      if (remark.text.starts_with("Could not find")) {
        add("платформа Qt «" + platform + "» не установлена");
      } else if (platform.starts_with("xcb")) {
        add(x11Problem(x11Display));
      } else if (platform.starts_with("wayland")) {
        add(waylandProblem());
      } else {
        add("не удалось запустить платформу Qt «" + platform + "»");
      }
    }
  }
  // Qt's remark on a plugin it gave up on may be filtered out (QT_LOGGING_RULES).
  if (problems.empty() && x11Display) add(x11Problem(x11Display));
  if (problems.empty()) {
    add("не удалось запустить Qt: " + fatalMessage.section(QLatin1Char('\n'), 0, 0).toStdString());
  }
  std::string line;
  for (const std::string& problem : problems) line += (line.empty() ? "" : "; ") + problem;
  return line;
}

// Qt calls this with its fatal message before it aborts.
[[noreturn]] void failed(const QString& fatalMessage) {
  State& s = state();
  releaseStandardError(false);
  const std::string line = problemLine(fatalMessage);
  // The command line still gets its answer, read as Qt reads it: the program runs again,
  // on Qt's offscreen platform, which needs no display, with the arguments Qt has left.
  if (*s.argc > 0 && setenv(kFailureVariable, line.c_str(), 1) == 0) {
    static char platformOption[] = "-platform";
    static char offscreen[] = "offscreen";
    std::vector<char*> arguments = {s.argv[0], platformOption, offscreen};
    arguments.insert(arguments.end(), s.argv + 1, s.argv + *s.argc);
    arguments.push_back(nullptr);
    execv("/proc/self/exe", arguments.data());
  }
  say(line);
  std::_Exit(1);
}

void watchQt(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg) failed(message);
  State& s = state();
  if (context.category != nullptr && std::string_view(context.category).starts_with("qt.qpa.")) {
    const std::scoped_lock taken(s.remarksTaken);
    s.remarks.push_back({context.category, message.toStdString()});
  }
  s.qtsOwnHandler(type, context, message);
}

// The run after a failure only reads the command line; if even the offscreen platform
// fails, the first failure is still the answer.
void afterFailure(QtMsgType type, const QMessageLogContext& /*context*/,
                  const QString& /*message*/) {
  if (type != QtFatalMsg) return;
  releaseStandardError(false);
  say(state().failure);
  std::_Exit(1);
}

}  // namespace

Watch::Watch(int& argc, char** argv) {
  State& s = state();
  s.argc = &argc;
  s.argv = argv;
  if (const char* failure = std::getenv(kFailureVariable)) {
    s.afterFailure = true;
    s.failure = failure;
    unsetenv(kFailureVariable);
    s.qtsOwnHandler = qInstallMessageHandler(afterFailure);
  } else {
    s.qtsOwnHandler = qInstallMessageHandler(watchQt);
  }
  holdStandardError();
}

void Watch::qtStarted() {
  State& s = state();
  qInstallMessageHandler(s.qtsOwnHandler);
  {
    const std::scoped_lock taken(s.remarksTaken);
    s.remarks.clear();
  }
  releaseStandardError(!s.afterFailure);
  if (!s.afterFailure) return;
  if (const std::optional<int> exitCode = command_line::handle()) std::exit(*exitCode);
  say(s.failure);
  std::exit(1);
}

}  // namespace start_failure
