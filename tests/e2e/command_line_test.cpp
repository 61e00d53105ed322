// The command line and the start without a display: the real program's answers, its
// exit codes, and that it never ends through Qt's abort. The command line is answered
// before Qt starts, so the answers are the same with a display and without one.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/support/e2e.h"

namespace e2e {
namespace {

const std::string kVersionLine = "zhuklony " ZHUKLONY_VERSION "\n";

// Without these the program looks for no display at all.
const std::vector<std::string> kNoDisplay = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                                             "XDG_SESSION_TYPE"};

// The environment is taken by value because an entry is added to it. That entry selects X11 for
// each run, with or without a display, unless a row's own -platform argument overrides it.
ToolResult run(const std::vector<std::string>& arguments, std::vector<std::string> environment) {
  std::vector<std::string> argv = {ZHUKLONY_PROGRAM};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  environment.push_back("QT_QPA_PLATFORM=xcb");
  return runTool(argv, 10s, environment);
}

// Standard output is checked by pieces, but the exit code and standard error are compared whole,
// so a stray warning from Qt fails the row too.
struct Answer {
  const char* name;
  std::vector<std::string> arguments;
  int exitCode;
  std::vector<std::string> outHas;  // on standard output
  // Pieces that must be absent. The failing rows list the program's name here, which catches an
  // error message sent to the wrong stream; Help lists an option that only --help-all may show.
  std::vector<std::string> outHasNot;
  std::string err;  // all of standard error
};

const Answer kAnswers[] = {
    {"Version", {"--version"}, 0, {kVersionLine}, {}, ""},
    {"ShortVersion", {"-v"}, 0, {kVersionLine}, {}, ""},
    {"Help",
     {"--help"},
     0,
     {"Запуск: ", "[параметры]", "ЖУКЛОНЫ!!!", "Параметры:", "--help-all", "-v, --version",
      "Показать версию и выйти."},
     {"--platform", "Displays"},
     ""},
    {"HelpAll",
     {"--help-all"},
     0,
     {"Запуск: ", "--platform <", "--qwindowgeometry <", "--reverse"},
     {},
     ""},
    {"QtOptionsPassThrough",
     {"-platform", "offscreen", "-style", "Fusion", "-reverse", "--version"},
     0,
     {kVersionLine},
     {},
     ""},
    {"QtOptionsThenVersion",
     {"-style", "Fusion", "-reverse", "--version"},
     0,
     {kVersionLine},
     {},
     ""},
    {"QtOptionsThenUnknownOption",
     {"-style", "Fusion", "-reverse", "-qwindowtitle", "t", "--bogus"},
     2,
     {},
     {"zhuklony"},
     "zhuklony: Неизвестный параметр «bogus».\n"},
    // Qt's documented options are Qt's, whichever platform they are for.
    {"OtherPlatformsOptionsThenVersion",
     {"-platform", "offscreen", "-display", ":0", "-geometry", "320x200", "--version"},
     0,
     {kVersionLine},
     {},
     ""},
    {"OtherPlatformsOptionsThenUnknownOption",
     {"-platform", "offscreen", "-display", ":0", "-geometry", "320x200", "--bogus"},
     2,
     {},
     {"zhuklony"},
     "zhuklony: Неизвестный параметр «bogus».\n"},
    {"UnknownOption",
     {"--bogus"},
     2,
     {},
     {"zhuklony"},
     "zhuklony: Неизвестный параметр «bogus».\n"},
    {"UnknownSingleDashOption",
     {"-bogus"},
     2,
     {},
     {"zhuklony"},
     "zhuklony: Неизвестный параметр «bogus».\n"},
    {"QtOptionWithoutItsValue",
     {"--version", "-platform"},
     2,
     {},
     {"zhuklony"},
     "zhuklony: Нет значения после «-platform».\n"},
    {"StrayArgument",
     {"board.txt"},
     2,
     {},
     {"zhuklony"},
     "zhuklony: лишний аргумент «board.txt»\n"},
};

// GoogleTest finds this through the argument's namespace and prints a row by its name instead of
// dumping the bytes of the struct.
void PrintTo(const Answer& answer, std::ostream* out) {
  *out << answer.name;
}

// Each answer with the test's display, and without any: help and version need none.
class CommandLine : public ::testing::TestWithParam<std::tuple<Answer, bool>> {};

TEST_P(CommandLine, Answers) {
  const auto& [answer, withDisplay] = GetParam();
  // An empty list leaves the test's own display settings in place; kNoDisplay is the other half of
  // the pair. The expected answer is the same for both.
  const ToolResult result =
      run(answer.arguments, withDisplay ? std::vector<std::string>{} : kNoDisplay);
  EXPECT_EQ(result.exitCode, answer.exitCode) << result.err;
  for (const std::string& text : answer.outHas)
    EXPECT_NE(result.out.find(text), std::string::npos) << text << "\n" << result.out;
  for (const std::string& text : answer.outHasNot)
    EXPECT_EQ(result.out.find(text), std::string::npos) << text << "\n" << result.out;
  EXPECT_EQ(result.err, answer.err);
}

// Combine pairs every row with false and true, so a new row in kAnswers is tested both ways
// without further code.
INSTANTIATE_TEST_SUITE_P(Options, CommandLine,
                         ::testing::Combine(::testing::ValuesIn(kAnswers), ::testing::Bool()),
                         [](const auto& info) {
                           // Gives names such as HelpWithoutDisplay. GoogleTest accepts only
                           // letters, digits and underscores here and needs each name to be
                           // unique, so row names must keep to that.
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "WithDisplay" : "WithoutDisplay");
                         });

// One way of having no display: the settings added on top of kNoDisplay, and the whole of standard
// error expected for them.
struct Missing {
  const char* name;
  std::vector<std::string> environment;
  std::string line;
};

TEST(NoDisplay, OneLineNamingTheDisplayAndExitCodeOne) {
  const std::string x11 = missingX11Display();
  const Missing cases[] = {
      {"DISPLAY unset",
       {},
       "zhuklony: не удалось открыть дисплей X11: переменная DISPLAY не задана\n"},
      {"X11 display nobody serves",
       {"DISPLAY=" + x11},
       "zhuklony: не удалось открыть дисплей X11 «" + x11 + "»\n"},
      {"Wayland display nobody serves",
       {"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=zhuklony-nowhere"},
       "zhuklony: не удалось открыть дисплей Wayland «zhuklony-nowhere»\n"},
  };
  for (const Missing& missing : cases) {
    std::vector<std::string> environment = kNoDisplay;
    environment.insert(environment.end(), missing.environment.begin(), missing.environment.end());
    std::vector<std::string> argv = {ZHUKLONY_PROGRAM};
    const ToolResult result = runTool(argv, 10s, environment);
    EXPECT_EQ(result.exitCode, 1) << missing.name << ": " << result.err;
    // What Qt remarked comes first, as Qt wrote it; the game's line takes the place of Qt's
    // fatal text.
    EXPECT_TRUE(result.err.ends_with(missing.line)) << missing.name << ": " << result.err;
    EXPECT_NE(result.err.find("qt.qpa.plugin: Could not load"), std::string::npos)
        << missing.name << ": " << result.err;
    EXPECT_EQ(result.err.find("failed to start"), std::string::npos) << missing.name;
    EXPECT_EQ(result.out, "") << missing.name;
  }
}

}  // namespace
}  // namespace e2e
