#include "app/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTranslator>
#include <cstdio>
#include <cstring>

namespace command_line {
namespace {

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

int wrongArgument(const QString& why) {
  const QByteArray line =
      (QCoreApplication::applicationName() + QStringLiteral(": ") + why + QLatin1Char('\n'))
          .toUtf8();
  std::fputs(line.constData(), stderr);
  return 2;
}

}  // namespace

std::optional<int> handle() {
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

  const QStringList arguments = QCoreApplication::arguments();
  std::optional<int> exitCode;
  if (!parser.parse(arguments)) {
    exitCode = wrongArgument(parser.errorText());
  } else if (!parser.positionalArguments().isEmpty()) {
    exitCode = wrongArgument(
        QString::fromUtf8("лишний аргумент «%1»").arg(parser.positionalArguments().constFirst()));
  } else {
    // Prints the help or the version and ends the program when one was asked for.
    parser.process(arguments);
  }
  QCoreApplication::removeTranslator(&texts);
  return exitCode;
}

}  // namespace command_line
