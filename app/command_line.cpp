#include "app/command_line.h"

#include <sys/wait.h>
#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTranslator>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "vcl/vcl.h"

namespace command_line {
namespace {

// The first argument of the program's own run.
constexpr char kOwnRun[] = "--zhuklony-own-run";
// How the own run ends when the command line holds nothing to answer.
constexpr int kNothingToAnswer = 3;

// Qt's command-line texts in Russian, without depending on a translation file being
// installed or on the user's locale.
class RussianParserTexts : public QTranslator {
 public:
  bool isEmpty() const override { return false; }

  QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                    int /*n*/) const override {
    if (std::strcmp(context, "QCommandLineParser") != 0) return {};
    static const struct {
      const char* english;
      const char* russian;
    } kTexts[] = {
        {"Usage: %1", "Запуск: %1"},
        {"[options]", "[параметры]"},
        {"Options:", "Параметры:"},
        {"Arguments:", "Аргументы:"},
        {"Displays help on commandline options.", "Показать эту справку и выйти."},
        {"Displays help including Qt specific options.",
         "Показать справку вместе с параметрами Qt и выйти."},
        {"Displays version information.", "Показать версию и выйти."},
        {"Unknown option '%1'.", "Неизвестный параметр «%1»."},
        {"Unknown options: %1.", "Неизвестные параметры: %1."},
        {"Missing value after '%1'.", "Нет значения после «%1»."},
        {"Unexpected value after '%1'.", "Лишнее значение после «%1»."},
    };
    for (const auto& text : kTexts) {
      if (std::strcmp(sourceText, text.english) == 0) return QString::fromUtf8(text.russian);
    }
    return {};
  }
};

// Prints the help or the version and ends the program when they are asked for; otherwise
// says why the arguments are wrong, or nothing when they are right.
std::optional<QString> read(const QStringList& arguments) {
  RussianParserTexts texts;
  QCoreApplication::installTranslator(&texts);

  QCommandLineParser parser;
  parser.setApplicationDescription(QString::fromUtf8(
      "ЖУКЛОНЫ!!! — два отряда по три танка на доске 15 × 15: два игрока за одной мышью,\n"
      "игрок против компьютера или компьютер против себя. Меню игры открывается\n"
      "правой кнопкой мыши в окне."));
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.addHelpOption();
  parser.addVersionOption();

  std::optional<QString> wrong;
  if (!parser.parse(arguments)) {
    wrong = parser.errorText();
  } else if (!parser.positionalArguments().isEmpty()) {
    wrong =
        QString::fromUtf8("лишний аргумент «%1»").arg(parser.positionalArguments().constFirst());
  } else {
    parser.process(arguments);
  }
  QCoreApplication::removeTranslator(&texts);
  return wrong;
}

int wrongArgument(const QString& why) {
  std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
               why.toUtf8().constData());
  return 2;
}

}  // namespace

std::optional<int> answerIfOwnRun(int& argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], kOwnRun) != 0) return std::nullopt;
  std::copy(argv + 2, argv + argc + 1, argv + 1);
  --argc;
  // What Qt says of the platforms it tries here is not the user's concern; where it cannot
  // start even here, there is nothing to answer.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString&) {
    if (type == QtFatalMsg) std::_Exit(kNothingToAnswer);
  });
  const vcl::TApplication qt(argc, argv);
  const std::optional<QString> wrong = read(QCoreApplication::arguments());
  return wrong ? wrongArgument(*wrong) : kNothingToAnswer;
}

std::optional<int> handle(int argc, char** argv) {
  if (!read(QCoreApplication::arguments())) return std::nullopt;
  return answerInOwnRun(argc, argv);
}

std::optional<int> answerInOwnRun(int argc, char** argv) {
  if (argc < 2) return std::nullopt;
  // Qt's X11 platform takes options of its own (-display, -visual, ...) that other platforms
  // leave, and where it cannot connect, the offscreen platform starts without a display.
  std::vector<const char*> words = {argv[0], kOwnRun, "-platform", "xcb;offscreen"};
  words.insert(words.end(), argv + 1, argv + argc);
  words.push_back(nullptr);
  // An ignored SIGCHLD, inherited, would leave no exit code to wait for.
  std::signal(SIGCHLD, SIG_DFL);
  const pid_t child = fork();
  if (child == 0) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast): execv writes none of them
    execv("/proc/self/exe", const_cast<char* const*>(words.data()));
    std::_Exit(kNothingToAnswer);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return std::nullopt;
  const int exitCode = WEXITSTATUS(status);
  if (exitCode != 0 && exitCode != 2) return std::nullopt;
  return exitCode;
}

}  // namespace command_line
