// Where the window opens is Qt's decision alone. In each session of the table the emptiest
// Qt window runs first, then the game, in the same environment, with a compositor whose
// screen the test sees (where the empty window opens on it, weston and mutter in turn) and
// the test's Xvfb: where the empty window opens (on Wayland, on X11, on Qt's offscreen
// platform) the game's window opens there too; where the empty window waits for a display
// that never answers, the game waits too, having said what Qt said so far; where Qt aborts
// for want of a display, the game says what Qt said, then in one line what Qt tried, and
// ends with exit code 1, leaving no core; where Qt ends its start for another reason (a
// warning its fatal flags make fatal, say), the game ends as the empty window does, in Qt's
// words. The game's own command line is answered before any of that, whatever the session.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/e2e/support/e2e.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// What a program did: "Wayland" (its window shows on the compositor's output), "X11"
// (its window is mapped on the test's X display), "offscreen" (runs on Qt's offscreen
// platform, with no window anywhere), "waiting" (still runs, having said what the row waits
// for on standard error) or "exit N" (ended before any of that).
struct Seen {
  std::string where = {};
  std::string out = {};
  std::string err = {};
  bool core = false;
  int leftRunning = 0;  // processes of the program's binary once it ended or was stopped
};

// An X server at a TCP display that takes the connection and never answers it.
class SilentXServer {
 public:
  SilentXServer() {
    for (int n = 150; n < 200 && display_.empty(); ++n) {
      const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in address = {};
      address.sin_family = AF_INET;
      address.sin_port = htons(static_cast<std::uint16_t>(6000 + n));
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the sockets API
      if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
          listen(fd, 16) == 0) {
        fd_ = fd;
        display_ = "127.0.0.1:" + std::to_string(n);
      } else {
        close(fd);
      }
    }
  }
  ~SilentXServer() {
    if (fd_ >= 0) close(fd_);
  }
  SilentXServer(const SilentXServer&) = delete;
  SilentXServer& operator=(const SilentXServer&) = delete;

  const std::string& display() const { return display_; }

 private:
  int fd_ = -1;
  std::string display_;
};

// Processes running `binary` now in `folder`, where this run started it (other tests may run
// the same binary meanwhile); a zombie has no binary left to show.
int runningProcessesOf(const fs::path& binary, const fs::path& folder) {
  int count = 0;
  std::error_code error;
  const fs::path where = fs::canonical(folder, error);
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    std::error_code noLink;
    if (fs::read_symlink(entry.path() / "exe", noLink) == binary &&
        fs::read_symlink(entry.path() / "cwd", noLink) == where) {
      ++count;
    }
  }
  return count;
}

// Whether a window shows on the compositor's output, in a picture that has stopped changing
// (a window being drawn, or a shot taken while the compositor draws, is not yet a window
// shown).
bool shownOn(const Compositor& compositor, QImage& lastShot) {
  QImage shot = compositor.screen();
  const bool shown = !shot.isNull() && shot == lastShot && compositor.showsAWindow(shot);
  lastShot = std::move(shot);
  return shown;
}

bool loads(pid_t pid, const std::string& library) {
  return readFile("/proc/" + std::to_string(pid) + "/maps").find(library) != std::string::npos;
}

Seen observe(const std::vector<std::string>& argv, const fs::path& binary,
             const std::vector<std::string>& environment, const std::string& xDisplay,
             const Compositor& compositor, const std::string& waitsSaying) {
  // The output shows nothing of the program before.
  if (!compositor.waitUntilIdle(10s)) return {.where = "the compositor's output not idle"};
  std::string pattern = (fs::temp_directory_path() / "zhuklony-session-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return {.where = "no scratch folder"};
  const fs::path folder = pattern;
  for (const auto& bitmap : fs::directory_iterator(ASSETS_DIR)) {
    if (bitmap.path().extension() == ".bmp") {
      fs::copy_file(bitmap.path(), folder / bitmap.path().filename());
    }
  }
  Seen seen;
  {
    Child program(argv, Child::Options{.workingDirectory = folder,
                                       .extraEnvironment = environment,
                                       .output = folder / "out.log",
                                       .errorOutput = folder / "err.log"});
    std::optional<Clock::time_point> offscreenSince;
    QImage lastShot;
    waitUntil(
        [&] {
          if (!program.running()) return true;
          if (!waitsSaying.empty() &&
              readFile(folder / "err.log").find(waitsSaying) != std::string::npos) {
            seen.where = "waiting";
          } else if (shownOn(compositor, lastShot)) {
            seen.where = "Wayland";
          } else if (!mappedWindows(program.pid(), xDisplay).empty()) {
            seen.where = "X11";
          } else if (loads(program.pid(), "libqoffscreen.so")) {
            // Nothing shows on the offscreen platform: it counts once the program has run
            // on it a while without ending.
            if (!offscreenSince) offscreenSince = Clock::now();
            if (Clock::now() - *offscreenSince >= 3s) seen.where = "offscreen";
          }
          return !seen.where.empty();
        },
        30s, 100ms);
    if (seen.where.empty()) {
      if (const std::optional<int> code = program.waitForExit(0ms)) {
        seen.where = "exit " + std::to_string(*code);
      } else {
        seen.where = "nothing within 30 s";
      }
    }
    program.stop();
  }
  seen.leftRunning = runningProcessesOf(binary, folder);
  seen.out = readFile(folder / "out.log");
  seen.err = readFile(folder / "err.log");
  for (const auto& file : fs::directory_iterator(folder)) {
    seen.core = seen.core || file.path().filename().string().starts_with("core");
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return seen;
}

struct Session {
  const char* name;
  // On top of an environment without any display, desktop or platform of the test's own.
  // {X}: the test's X display; {NoX}: a display nothing serves; {SilentX}: an X server that
  // never answers; {Wayland}: the running compositor's socket; {Gone}: a socket nothing serves.
  std::vector<std::string> environment;
  std::vector<std::string> arguments;
  // What the empty window does: "Wayland", "X11", "offscreen", "exit 134", or "waiting" once
  // its standard error holds `waitsSaying`.
  const char* qt;
  // The game's one line where Qt aborts for want of a display (none: Qt ends the start for
  // another reason, and the game ends as the empty window does). Where the row sets Qt's
  // fatal flags, the run tells whether a message they made fatal ended the start first; then
  // too the game ends as the empty window does. Where the game answers its command line
  // itself (exit 2), all it says.
  std::string line = {};
  const char* game = nullptr;  // what the game does, where it is not what the empty window does
  std::string waitsSaying = {};
};

const Session kSessions[] = {
    {"WAYLAND_DISPLAY names a running compositor, no DISPLAY, XDG_SESSION_TYPE unset",
     {"WAYLAND_DISPLAY={Wayland}"},
     {},
     "Wayland"},
    {"the same with XDG_SESSION_TYPE=tty",
     {"WAYLAND_DISPLAY={Wayland}", "XDG_SESSION_TYPE=tty"},
     {},
     "Wayland"},
    {"XDG_SESSION_TYPE=wayland, XDG_CURRENT_DESKTOP=GNOME, no DISPLAY",
     {"WAYLAND_DISPLAY={Wayland}", "XDG_SESSION_TYPE=wayland", "XDG_CURRENT_DESKTOP=GNOME"},
     {},
     "Wayland"},
    {"XDG_SESSION_TYPE=wayland (KDE), its Wayland socket gone, DISPLAY works",
     {"WAYLAND_DISPLAY={Gone}", "XDG_SESSION_TYPE=wayland", "XDG_CURRENT_DESKTOP=KDE",
      "DISPLAY={X}"},
     {},
     "X11"},
    {"-display <a working display>, DISPLAY naming no server",
     {"DISPLAY={NoX}"},
     {"-display", "{X}"},
     "X11"},
    {"-display <no server there>, DISPLAY works",
     {"DISPLAY={X}"},
     {"-display", "{NoX}"},
     "exit 134",
     "zhuklony: не удалось открыть дисплей X11 «{NoX}»\n"},
    {"-display <no server there>, then a Qt option without its value",
     {"DISPLAY={X}"},
     {"-display", "{NoX}", "-qwindowtitle"},
     "exit 134",
     "zhuklony: Нет значения после «-qwindowtitle».\n",
     "exit 2"},
    {"no display at all",
     {},
     {},
     "exit 134",
     "zhuklony: не удалось открыть дисплей X11: переменная DISPLAY не задана\n"},
    {"DISPLAY naming no server",
     {"DISPLAY={NoX}"},
     {},
     "exit 134",
     "zhuklony: не удалось открыть дисплей X11 «{NoX}»\n"},
    {"QT_QPA_PLATFORM=wayland with no compositor, DISPLAY works",
     {"QT_QPA_PLATFORM=wayland", "DISPLAY={X}"},
     {},
     "exit 134",
     "zhuklony: не удалось открыть дисплей Wayland\n"},
    {"-platform offscreen, with both a compositor and DISPLAY",
     {"WAYLAND_DISPLAY={Wayland}", "DISPLAY={X}"},
     {"-platform", "offscreen"},
     "offscreen"},
    {"QT_QPA_PLATFORM=\"wayland;xcb\" with a compositor and DISPLAY",
     {"QT_QPA_PLATFORM=wayland;xcb", "WAYLAND_DISPLAY={Wayland}", "DISPLAY={X}"},
     {},
     "Wayland"},
    {"QT_QPA_PLATFORM=\"wayland;xcb\", its Wayland socket gone, DISPLAY works",
     {"QT_QPA_PLATFORM=wayland;xcb", "WAYLAND_DISPLAY={Gone}", "DISPLAY={X}"},
     {},
     "X11"},
    {"QT_QPA_PLATFORM=\"wayland;xcb\", its Wayland socket gone, no DISPLAY",
     {"QT_QPA_PLATFORM=wayland;xcb", "WAYLAND_DISPLAY={Gone}"},
     {},
     "exit 134",
     "zhuklony: не удалось открыть дисплей Wayland «{Gone}»; "
     "не удалось открыть дисплей X11: переменная DISPLAY не задана\n"},
    {"DISPLAY works, ZHUKLONY_NO_DISPLAY=x inherited from the environment",
     {"DISPLAY={X}", "ZHUKLONY_NO_DISPLAY=x"},
     {},
     "X11"},
    {"no display, QT_FATAL_WARNINGS=1",
     {"QT_FATAL_WARNINGS=1"},
     {},
     "exit 134",
     "zhuklony: не удалось открыть дисплей X11: переменная DISPLAY не задана\n"},
    {"a Wayland session, no DISPLAY, X11's -display and -geometry",
     {"WAYLAND_DISPLAY={Wayland}", "XDG_SESSION_TYPE=wayland"},
     {"-display", "{NoX}", "-geometry", "320x200"},
     "Wayland"},
    {"a Wayland session, its socket gone, no DISPLAY, -display <no server there>",
     {"WAYLAND_DISPLAY={Gone}", "XDG_SESSION_TYPE=wayland"},
     {"-display", "{NoX}"},
     "exit 134",
     "zhuklony: не удалось открыть дисплей Wayland «{Gone}»; "
     "не удалось открыть дисплей X11 «{NoX}»\n"},
    {"QT_FATAL_CRITICALS=1, QT_QPA_PLATFORM=\"xcb;wayland\", no DISPLAY, Wayland socket gone",
     {"QT_FATAL_CRITICALS=1", "QT_QPA_PLATFORM=xcb;wayland", "WAYLAND_DISPLAY={Gone}"},
     {},
     "exit 134",
     "zhuklony: не удалось открыть дисплей X11: переменная DISPLAY не задана; "
     "не удалось открыть дисплей Wayland «{Gone}»\n"},
    {"no display, Qt's platform remarks (qt.qpa.*) filtered out",
     {"QT_LOGGING_RULES=qt.qpa.*=false"},
     {},
     "exit 134"},
    {"a Wayland session, DISPLAY naming an X server that never answers, --bogus",
     {"WAYLAND_DISPLAY={Wayland}", "XDG_SESSION_TYPE=wayland", "DISPLAY={SilentX}"},
     {"--bogus"},
     "Wayland",
     "zhuklony: Неизвестный параметр «bogus».\n",
     "exit 2"},
    {"QT_QPA_PLATFORM=\"wayland;xcb\", its Wayland socket gone, an X server that never answers",
     {"QT_QPA_PLATFORM=wayland;xcb", "WAYLAND_DISPLAY={Gone}", "DISPLAY={SilentX}"},
     {},
     "waiting",
     "",
     nullptr,
     "Could not load the Qt platform plugin \"wayland\""},
    {"no display, QT_DEBUG_PLUGINS=1",
     {"QT_DEBUG_PLUGINS=1"},
     {},
     "exit 134",
     "zhuklony: не удалось открыть дисплей X11: переменная DISPLAY не задана\n"},
    {"a working display, --zhuklony-own-run",
     {"DISPLAY={X}"},
     {"--zhuklony-own-run"},
     "X11",
     "zhuklony: Неизвестный параметр «zhuklony-own-run».\n",
     "exit 2"},
    {"a Wayland session, QT_FATAL_WARNINGS=1, --bogus",
     {"WAYLAND_DISPLAY={Wayland}", "XDG_SESSION_TYPE=wayland", "QT_FATAL_WARNINGS=1"},
     {"--bogus"},
     "Wayland",
     "zhuklony: Неизвестный параметр «bogus».\n",
     "exit 2"},
};

// A row of the table on one compositor. A row whose empty window opens on Wayland runs on
// each; on the others the compositor only watches that no window shows there, and weston
// alone does.
struct Case {
  const Session* session;
  std::size_t row;  // from 1, as the table lists them
  CompositorKind compositor;
  bool onEach;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.session->name;
  if (c.onEach) *out << ", on " << nameOf(c.compositor);
}

std::vector<Case> cases() {
  std::vector<Case> all;
  for (std::size_t i = 0; i < std::size(kSessions); ++i) {
    const Session& session = kSessions[i];
    const bool onEach = std::string_view(session.qt) == "Wayland";
    all.push_back({&session, i + 1, CompositorKind::weston, onEach});
    if (onEach) all.push_back({&session, i + 1, CompositorKind::mutter, onEach});
  }
  return all;
}

class Sessions : public ::testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() { silentX_ = std::make_unique<SilentXServer>(); }
  static void TearDownTestSuite() {
    for (auto& compositor : compositors_) compositor.reset();
    silentX_.reset();
  }

  // Each compositor starts once, for the first row that needs it.
  void SetUp() override {
    const CompositorKind kind = GetParam().compositor;
    auto& compositor = compositors_[static_cast<std::size_t>(kind)];
    if (!compositor) {
      compositor = std::make_unique<Compositor>(
          kind, "zhuklony-sessions-" + std::string(nameOf(kind)) + "-" + std::to_string(getpid()));
    }
    compositor_ = compositor.get();
    names_ = {
        {"{X}", getenv("DISPLAY") == nullptr ? "" : getenv("DISPLAY")},
        {"{NoX}", missingX11Display()},
        {"{SilentX}", silentX_->display()},
        {"{Wayland}", compositor_->socket()},
        {"{Gone}", "zhuklony-gone-" + std::to_string(getpid())},
    };
  }

  std::string filledIn(std::string text) const {
    for (const auto& [name, value] : names_) {
      for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at)) {
        text.replace(at, name.size(), value);
      }
    }
    return text;
  }

  static std::unique_ptr<Compositor> compositors_[2];
  static std::unique_ptr<SilentXServer> silentX_;
  const Compositor* compositor_ = nullptr;
  std::vector<std::pair<std::string, std::string>> names_;
};

std::unique_ptr<Compositor> Sessions::compositors_[2];
std::unique_ptr<SilentXServer> Sessions::silentX_;

// Whether `shorter` is what `longer` says first, once the lines both end with are set aside:
// those come after Qt's own words, from whatever ran the program (an emulator reporting the
// abort), and say nothing of where Qt stopped.
bool saysFirst(std::string_view longer, std::string_view shorter) {
  while (!longer.empty() && !shorter.empty()) {
    const std::string_view tail = longer.substr(longer.rfind('\n', longer.size() - 2) + 1);
    if (tail.empty() || !shorter.ends_with(tail)) break;
    longer.remove_suffix(tail.size());
    shorter.remove_suffix(tail.size());
  }
  return longer.starts_with(shorter);
}

TEST_P(Sessions, TheGameOpensWhereTheEmptyQtWindowDoes) {
  ASSERT_EQ(XSession::problem(), "");
  ASSERT_EQ(compositor_->problem(), "");
  ASSERT_NE(silentX_->display(), "");
  const Session& session = *GetParam().session;
  const std::string xDisplay = getenv("DISPLAY");
  std::vector<std::string> environment = {
      "DISPLAY",           "WAYLAND_DISPLAY",     "WAYLAND_SOCKET",      "QT_QPA_PLATFORM",
      "XDG_SESSION_TYPE",  "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "QT_FATAL_WARNINGS",
      "QT_FATAL_CRITICALS"};
  for (const std::string& entry : session.environment) environment.push_back(filledIn(entry));
  std::vector<std::string> arguments;
  for (const std::string& argument : session.arguments) arguments.push_back(filledIn(argument));

  // Qt's abort is expected of the empty window, and of the game where Qt ends the start for
  // a reason other than the display; their cores would only litter the machine.
  std::vector<std::string> empty = {"sh", "-c", "ulimit -c 0; exec \"$0\" \"$@\"", EMPTY_WINDOW};
  empty.insert(empty.end(), arguments.begin(), arguments.end());
  const Seen qt =
      observe(empty, EMPTY_WINDOW, environment, xDisplay, *compositor_, session.waitsSaying);
  bool qtsOwnEnd = session.line.empty() && std::string_view(session.qt) == "exit 134";
  std::string unflaggedWhere;
  if (qt.where == "exit 134" && !qtsOwnEnd && session.game == nullptr) {
    // Qt's fatal flags end the program at the first warning or critical message. Whether one
    // of those ended the start before the want of a display did, the empty window tells when
    // it runs without the flags: it then says more before it ends.
    std::vector<std::string> unflagged = environment;
    for (std::string& entry : unflagged) {
      if (entry.starts_with("QT_FATAL_")) entry = entry.substr(0, entry.find('='));
    }
    if (unflagged != environment) {
      const Seen plain =
          observe(empty, EMPTY_WINDOW, unflagged, xDisplay, *compositor_, session.waitsSaying);
      unflaggedWhere = plain.where;
      EXPECT_EQ(plain.where, "exit 134") << "the empty window said:\n" << plain.err;
      if (plain.err != qt.err) {
        EXPECT_TRUE(saysFirst(plain.err, qt.err))
            << "with Qt's fatal flags the empty window said:\n"
            << qt.err << "without them:\n"
            << plain.err;
        qtsOwnEnd = true;
      }
    }
  }
  std::vector<std::string> game = {ZHUKLONY_PROGRAM};
  if (qtsOwnEnd) game.insert(game.begin(), empty.begin(), empty.begin() + 3);
  game.insert(game.end(), arguments.begin(), arguments.end());
  const Seen zhuklony =
      observe(game, ZHUKLONY_PROGRAM, environment, xDisplay, *compositor_, session.waitsSaying);
  std::cout << "session: " << session.name << " | compositor: " << nameOf(compositor_->kind())
            << " | empty Qt window: " << qt.where
            << (unflaggedWhere.empty() ? "" : ", without Qt's fatal flags: " + unflaggedWhere)
            << (qtsOwnEnd ? " (Qt's own end)" : "") << " | the game: " << zhuklony.where << "\n";

  // The row sets up the session it names: Qt's own behaviour there is the one written down.
  EXPECT_EQ(qt.where, session.qt) << "the empty window said:\n" << qt.err;
  // Whatever the game did, nothing of it is left behind.
  EXPECT_EQ(zhuklony.leftRunning, 0);
  if (session.game != nullptr) {
    EXPECT_EQ(zhuklony.where, session.game) << zhuklony.err;
    EXPECT_EQ(zhuklony.err, filledIn(session.line));
    EXPECT_EQ(zhuklony.out, "");
  } else if (qt.where == "exit 134" && !qtsOwnEnd) {
    // Qt's remarks as Qt wrote them, then the game's line in place of Qt's fatal text.
    EXPECT_EQ(zhuklony.where, "exit 1") << zhuklony.err;
    const std::string line = filledIn(session.line);
    ASSERT_TRUE(zhuklony.err.ends_with(line)) << zhuklony.err;
    const std::string remarks = zhuklony.err.substr(0, zhuklony.err.size() - line.size());
    EXPECT_NE(remarks, "");
    EXPECT_TRUE(qt.err.starts_with(remarks) && qt.err.size() > remarks.size())
        << "the game said:\n"
        << zhuklony.err << "the empty window said:\n"
        << qt.err;
    EXPECT_EQ(zhuklony.out, "");
    EXPECT_FALSE(zhuklony.core);
  } else if (qt.where == "exit 134") {
    // Whatever Qt said before it ended the start reaches standard error, as Qt wrote it.
    EXPECT_EQ(zhuklony.where, "exit 134") << zhuklony.err;
    EXPECT_NE(qt.err, "");
    EXPECT_EQ(zhuklony.err, qt.err);
  } else {
    EXPECT_EQ(zhuklony.where, qt.where) << "the game said:\n" << zhuklony.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Sessions, ::testing::ValuesIn(cases()), [](const auto& info) {
  const Case& c = info.param;
  return "Row" + std::to_string(c.row) +
         (c.onEach ? std::string("_") + nameOf(c.compositor) : std::string());
});

// The classic look is the game's default; a style the user chooses through Qt replaces it.
TEST(Style, TheUsersChoiceThroughQtReplacesTheClassicLook) {
  const auto shot = [](const std::vector<std::string>& arguments,
                       const std::vector<std::string>& environment) {
    std::vector<std::string> command = {ZHUKLONY_PROGRAM};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const Program program(Program::Options{.command = command, .extraEnvironment = environment});
    EXPECT_TRUE(program.started()) << program.why();
    if (!program.started()) return QImage();
    // Mapped is not yet painted, and the direction timer's first tick may still change the
    // arrows: the board drawn first, then two shots alike.
    EXPECT_EQ(waitForBoard(program, game::MatchState{}), 0);
    QImage shot;
    const bool settled = waitUntil(
        [&] {
          QImage next = program.windowShot();
          std::swap(shot, next);
          return shot == next;
        },
        kPatience, 150ms);
    EXPECT_TRUE(settled) << "the window kept changing";
    EXPECT_TRUE(program.chooseGameExit());
    expectExitCodeZero(program);
    return shot;
  };
  const auto differing = [](const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
      for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    }
    return count;
  };
  const QImage classic = shot({}, {"QT_STYLE_OVERRIDE"});
  const QImage fusion = shot({"-style", "Fusion"}, {"QT_STYLE_OVERRIDE"});
  ASSERT_FALSE(classic.isNull());
  ASSERT_FALSE(fusion.isNull());
  EXPECT_GT(differing(classic, fusion), 1000);
  EXPECT_EQ(differing(shot({}, {"QT_STYLE_OVERRIDE=fusion"}), fusion), 0);
  EXPECT_EQ(differing(shot({}, {"QT_STYLE_OVERRIDE=windows"}), classic), 0);
  // The option wins over the environment, as Qt has it.
  EXPECT_EQ(differing(shot({"-style", "windows"}, {"QT_STYLE_OVERRIDE=fusion"}), classic), 0);
}

}  // namespace
}  // namespace e2e
