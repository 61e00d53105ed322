#include "app/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>
#include <QTranslator>
#include <cstring>

#include "app/console.h"

namespace command_line {
namespace {

// Qt's own options, which Qt takes out of the arguments when it starts: those that Qt 6.4's
// documentation of QGuiApplication (with its two for X11) and of QApplication lists as
// supported command-line options. Declared so that the parser does not call them unknown;
// shown only by --help-all.
struct QtOption {
  const char* name;
  const char* valueName;  // nullptr: a switch
  const char* description;
};
constexpr QtOption kQtOptions[] = {
    {"platform", "платформа[:параметры]", "Платформа Qt (xcb, wayland, offscreen, ...)."},
    {"platformpluginpath", "путь", "Где искать модули платформ Qt."},
    {"platformtheme", "тема", "Тема платформы Qt."},
    {"plugin", "модуль", "Загрузить ещё один модуль Qt."},
    {"qmljsdebugger", "порт", "Включить отладчик QML/JS."},
    {"qwindowgeometry", "геометрия", "Размер и место первого окна, как в X11."},
    {"qwindowicon", "значок", "Значок окон."},
    {"qwindowtitle", "заголовок", "Заголовок первого окна."},
    {"reverse", nullptr, "Расположить всё справа налево."},
    {"session", "сеанс", "Восстановить сеанс."},
    {"display", "хост:экран", "Дисплей X11 вместо переменной DISPLAY."},
    {"geometry", "геометрия", "То же, что --qwindowgeometry (X11)."},
    {"style", "стиль", "Стиль окон (Windows, Fusion, ...)."},
    {"stylesheet", "файл", "Таблица стилей Qt."},
    {"widgetcount", nullptr, "Сообщить в конце, сколько элементов окна осталось."},
};

// The parser's own texts in Russian, without depending on a translation file being installed
// or on the user's locale.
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

// The game's options and Qt's; Qt's are shown only by --help-all.
void declare(QCommandLineParser& parser, bool showQtsOptions) {
  parser.setApplicationDescription(QString::fromUtf8(
      "ЖУКЛОНЫ!!! — два отряда по три танка на доске 15 × 15: два игрока за одной мышью,\n"
      "игрок против компьютера или компьютер против себя. Меню игры открывается\n"
      "правой кнопкой мыши в окне."));
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.addOptions({
      {{QStringLiteral("h"), QStringLiteral("help")},
       QString::fromUtf8("Показать эту справку и выйти.")},
      {QStringLiteral("help-all"),
       QString::fromUtf8("Показать справку вместе с параметрами Qt и выйти.")},
      {{QStringLiteral("v"), QStringLiteral("version")},
       QString::fromUtf8("Показать версию и выйти.")},
  });
  for (const QtOption& qt : kQtOptions) {
    QCommandLineOption option(QString::fromLatin1(qt.name), QString::fromUtf8(qt.description));
    if (qt.valueName != nullptr) option.setValueName(QString::fromUtf8(qt.valueName));
    if (!showQtsOptions) option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
}

// Parsed, with nothing left over.
bool parsed(QCommandLineParser& parser, const QStringList& arguments) {
  declare(parser, false);
  return parser.parse(arguments) && parser.positionalArguments().isEmpty();
}

// With Qt's core, which needs no display, for the parser's texts in Russian.
int answerWith(int argc, char** argv, const QStringList& arguments) {
  const QCoreApplication core(argc, argv);
  RussianParserTexts texts;
  QCoreApplication::installTranslator(&texts);
  const QString name = QCoreApplication::applicationName();

  QCommandLineParser parser;
  if (!parsed(parser, arguments)) {
    const QString why = !parser.errorText().isEmpty()
                            ? parser.errorText()
                            : QString::fromUtf8("лишний аргумент «%1»")
                                  .arg(parser.positionalArguments().constFirst());
    console::write(console::Stream::Error, name + QStringLiteral(": ") + why + QLatin1Char('\n'));
    return 2;
  }
  if (parser.isSet(QStringLiteral("version"))) {
    console::write(
        console::Stream::Output,
        name + QLatin1Char(' ') + QCoreApplication::applicationVersion() + QLatin1Char('\n'));
    return 0;
  }
  QCommandLineParser help;
  declare(help, parser.isSet(QStringLiteral("help-all")));
  console::write(console::Stream::Output, help.helpText());
  return 0;
}

}  // namespace

std::optional<int> answer(int argc, char** argv) {
  const QStringList arguments = console::arguments(argc, argv);
  QCommandLineParser parser;
  if (parsed(parser, arguments) && !parser.isSet(QStringLiteral("help")) &&
      !parser.isSet(QStringLiteral("help-all")) && !parser.isSet(QStringLiteral("version"))) {
    return std::nullopt;
  }
  return answerWith(argc, argv, arguments);
}

}  // namespace command_line
