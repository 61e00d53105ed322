// The game as a player gets it: from the Debian package that ships (the one
// tests/packaging/debian.sh builds in a clean chroot), laid out as dpkg lays it out, or from
// `cmake --install` to some other prefix; started as its menu entry says and as a player
// types its command, from a folder that holds no tank bitmap, all twelve of the player's
// own, or only one. Installing the package into a system, removing and purging it is
// piuparts' test, and the installed package under Xvfb is autopkgtest's (debian/tests).
#include <gtest/gtest.h>
#include <unistd.h>

#include <QString>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "game/new_game.h"
#include "game/tank_files.h"
#include "tests/e2e/support/e2e.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

const std::string kAppId = ZHUKLONY_APP_ID;

struct Scratch {
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "zhuklony-install-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~Scratch() {
    std::error_code ignored;
    if (!path.empty()) fs::remove_all(path, ignored);
  }
  fs::path path;
};

// The keys of the [Desktop Entry] group.
std::map<std::string, std::string> readDesktopEntry(const fs::path& file) {
  std::map<std::string, std::string> keys;
  std::ifstream in(file);
  std::string line;
  bool inGroup = false;
  while (std::getline(in, line)) {
    if (line.starts_with('[')) {
      inGroup = line == "[Desktop Entry]";
    } else if (inGroup && line.find('=') != std::string::npos) {
      keys[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
    }
  }
  return keys;
}

fs::path under(const fs::path& root, const std::string& absolute) {
  return root / fs::path(absolute).relative_path();
}

// The installed tree: where its paths are rooted (the package's paths are read below a
// temporary root) and the prefix the entry's paths must start with.
struct Installed {
  fs::path root;
  std::string prefix;
  // The command on the PATH, the program it starts, the installed bitmaps, as files here.
  fs::path command() const { return under(root, prefix + "/games/zhuklony"); }
  fs::path program() const { return under(root, prefix + "/lib/games/zhuklony/zhuklony"); }
  fs::path bitmaps() const { return under(root, prefix + "/share/games/zhuklony"); }
};

// Installs the game for one test; a failure to install fails it.
struct InstallWay {
  const char* name;
  void (*install)(const fs::path& scratch, Installed& installed);
};
void PrintTo(const InstallWay& way, std::ostream* out) {
  *out << way.name;
}

// The sizes of the icon the window gives the window manager.
std::string windowIconSizes(const Program& program) {
  const ToolResult property = runTool({"xprop", "-id", program.mainWindow().id, "_NET_WM_ICON"});
  std::string sizes;
  for (std::size_t at = property.out.find("Icon ("); at != std::string::npos;
       at = property.out.find("Icon (", at + 1)) {
    sizes += property.out.substr(at + 6, property.out.find(')', at) - at - 6) + ";";
  }
  return sizes;
}

// The package that ships, where tests/packaging/debian.sh left it (scripts/test.sh runs it
// before CTest).
void requirePackage() {
  ASSERT_TRUE(fs::is_regular_file(ZHUKLONY_DEB))
      << "no package at " ZHUKLONY_DEB ": make it with bash tests/packaging/debian.sh "
      << fs::path(ZHUKLONY_DEB).parent_path();
}

// The package's files, as dpkg lays them out, below a root of the test's own.
void fromPackage(const fs::path& scratch, Installed& installed) {
  requirePackage();
  if (::testing::Test::HasFatalFailure()) return;
  const ToolResult unpacked =
      runTool({"dpkg", "-x", ZHUKLONY_DEB, (scratch / "root").string()}, 60s);
  EXPECT_TRUE(unpacked.ok()) << unpacked.err;
  installed.root = scratch / "root";
  installed.prefix = "/usr";
}

void withCmakeInstall(const fs::path& scratch, Installed& installed) {
  const std::string prefix = (scratch / "prefix").string();
  const ToolResult done =
      runTool({CMAKE_COMMAND, "--install", BUILD_DIR, "--prefix", prefix}, 120s);
  EXPECT_TRUE(done.ok()) << done.out << done.err;
  installed.root = "/";
  installed.prefix = prefix;
}

void copyBitmap(const fs::path& from, const fs::path& folder) {
  fs::copy_file(from, folder / from.filename());
}

// Typed in a shell, found through the PATH, as a player starts it in a terminal.
Program::Options typed(const Installed& installed, const fs::path& folder,
                       const std::vector<std::string>& arguments = {}) {
  std::string line = "exec zhuklony";
  for (const std::string& a : arguments) line += " '" + a + "'";
  const char* path = getenv("PATH");
  return Program::Options{
      .command = {"sh", "-c", line},
      .workingDirectory = folder,
      .extraEnvironment = {"PATH=" + installed.command().parent_path().string() + ":" +
                           (path ? path : "/usr/bin:/bin")}};
}

// The command execs the program: the process the desktop or the shell started is the
// program itself, so its exit status and the signals sent to it are the program's.
void expectTheProgramItself(const Program& program, const Installed& installed) {
  std::error_code e;
  const fs::path exe = fs::read_symlink("/proc/" + std::to_string(program.pid()) + "/exe", e);
  EXPECT_EQ(exe, fs::canonical(installed.program(), e)) << "the command did not exec the program";
}

// Waits until the board shows the match, with tank 1 drawn by the given picture (a tank
// fills its cell, and no two share one).
int waitForBoardWithTank1(const Program& program, const game::MatchState& match,
                          const QImage& tank1) {
  int differing = -1;
  waitUntil(
      [&] {
        const QImage shot = program.clientShot();
        QImage board = expectedBoard(match, background(shot));
        const game::Tank& t = match.tank(1);
        for (int y = 0; y < tank1.height(); ++y) {
          for (int x = 0; x < tank1.width(); ++x) {
            board.setPixel(30 * t.column + x, 30 * t.row + y, tank1.pixel(x, y));
          }
        }
        differing = differingPixels(shot, board);
        return differing == 0;
      },
      kPatience, 50ms);
  return differing;
}

// Each test installs the game its way, from a scratch folder of its own, where the folders
// the player starts it in lie too.
class InstalledGame : public ::testing::TestWithParam<InstallWay> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.path.empty());
    GetParam().install(scratch_.path, installed_);
  }

  // A folder for the game to start in, as a player has it: empty, or holding the bitmaps given.
  fs::path playerFolder(const std::string& name) const {
    const fs::path folder = scratch_.path / name;
    fs::create_directories(folder);
    return folder;
  }

  const Scratch scratch_;
  Installed installed_;
};

TEST_P(InstalledGame, StartsFromItsMenuEntryAndDealsAGame) {
  const fs::path share = under(installed_.root, installed_.prefix + "/share");

  // Everything the desktop needs, under the one application id.
  const fs::path entryFile = share / "applications" / (kAppId + ".desktop");
  ASSERT_TRUE(fs::is_regular_file(entryFile)) << entryFile;
  for (const int size : {16, 22, 32, 48, 64, 128, 256}) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    const QImage icon(QString::fromStdString(
        (share / "icons/hicolor" / folder / "apps" / (kAppId + ".png")).string()));
    EXPECT_EQ(icon.size(), QSize(size, size)) << folder;
  }
  EXPECT_TRUE(fs::is_regular_file(share / "metainfo" / (kAppId + ".metainfo.xml")));
  // Compressed in the package (dh_compress), plain where cmake --install puts it.
  EXPECT_TRUE(fs::is_regular_file(share / "man/man6/zhuklony.6.gz") ||
              fs::is_regular_file(share / "man/man6/zhuklony.6"));
  int bitmaps = 0;
  for (const auto& file : fs::directory_iterator(installed_.bitmaps())) {
    bitmaps += file.path().extension() == ".bmp" ? 1 : 0;
  }
  EXPECT_EQ(bitmaps, 12);

  // The entry starts the command on the PATH, right for this prefix (not for the one the
  // build was configured with), and leaves the folder to it.
  const auto entry = readDesktopEntry(entryFile);
  EXPECT_EQ(entry.at("Icon"), kAppId);
  const std::string exec = entry.at("Exec");
  ASSERT_EQ(exec, installed_.prefix + "/games/zhuklony");
  EXPECT_EQ(entry.count("Path"), 0u);

  // A desktop starts it in the home folder, which holds no tank bitmap, with the installed
  // icons in its theme.
  const Program program(
      Program::Options{.command = {under(installed_.root, exec).string()},
                       .workingDirectory = playerFolder("home"),
                       .extraEnvironment = {"XDG_DATA_DIRS=" + share.string() + ":/usr/share"}});
  ASSERT_TRUE(program.started()) << program.why();
  expectTheProgramItself(program, installed_);
  // The window carries the program's own icon; the desktop's larger views find the theme's
  // through the entry, whose StartupWMClass names the window's class.
  EXPECT_EQ(windowIconSizes(program), "32 x 32;");
  const ToolResult windowClass = runTool({"xprop", "-id", program.mainWindow().id, "WM_CLASS"});
  EXPECT_NE(windowClass.out.find("\"" + entry.at("StartupWMClass") + "\""), std::string::npos)
      << windowClass.out;
  Replay replay;
  ASSERT_TRUE(program.choose(PopupItem::NewGame));
  game::NewGame(replay.match);
  EXPECT_EQ(waitForBoard(program, replay.match), 0)
      << "the six tanks are not all drawn on their cells\n"
      << replay.match;
  EXPECT_TRUE(program.messageBoxes().empty());
  save(program.windowShot(), std::string("installed-") + GetParam().name);

  ASSERT_TRUE(program.choose(PopupItem::Exit));
  expectExitCodeZero(program);
  EXPECT_EQ(program.log(), "");
}

// Typed in a folder without tank bitmaps, the command starts the game among the installed
// ones: the first deal is drawn, and no error box comes up.
TEST_P(InstalledGame, TypedInAnEmptyFolderDealsAGame) {
  const fs::path folder = playerFolder("empty");

  const Program program(typed(installed_, folder));
  ASSERT_TRUE(program.started()) << program.why();
  expectTheProgramItself(program, installed_);
  Replay replay;
  ASSERT_TRUE(program.choose(PopupItem::NewGame));
  game::NewGame(replay.match);
  EXPECT_EQ(waitForBoard(program, replay.match), 0) << replay.match;
  EXPECT_TRUE(program.messageBoxes().empty());
  save(program.windowShot(), std::string("typed-in-empty-folder-") + GetParam().name);
  ASSERT_TRUE(program.choose(PopupItem::Exit));
  expectExitCodeZero(program);
  EXPECT_EQ(program.log(), "");
  EXPECT_TRUE(fs::is_empty(folder)) << "the game wrote into the player's folder";
}

// A folder with a whole set of the player's own bitmaps: the game plays with them, so the
// player's picture of tank 1 (the installed one's negative) is what the board shows.
TEST_P(InstalledGame, TypedAmongThePlayersOwnBitmapsShowsThem) {
  const fs::path folder = playerFolder("own");
  for (const auto& file : fs::directory_iterator(installed_.bitmaps())) {
    copyBitmap(file.path(), folder);
  }
  QImage own = tankBitmap(1, false);
  own.invertPixels();
  const std::string tank1 = game::tankFileName(1, false);
  const fs::path ownFile = folder / fs::path(std::u8string(tank1.begin(), tank1.end()));
  fs::remove(ownFile);
  ASSERT_TRUE(own.save(QString::fromStdString(ownFile.string()), "BMP"));

  const Program program(typed(installed_, folder));
  ASSERT_TRUE(program.started()) << program.why();
  Replay replay;
  ASSERT_TRUE(program.choose(PopupItem::NewGame));
  game::NewGame(replay.match);
  EXPECT_EQ(waitForBoardWithTank1(program, replay.match, own), 0)
      << "tank 1 is not drawn with the player's picture\n"
      << replay.match;
  EXPECT_TRUE(program.messageBoxes().empty());
  save(program.windowShot(), std::string("typed-among-own-bitmaps-") + GetParam().name);
  ASSERT_TRUE(program.choose(PopupItem::Exit));
  expectExitCodeZero(program);
}

// A folder with only one of the bitmaps is still the player's: the game starts there and
// names a missing one, as it does wherever bitmaps are missing.
TEST_P(InstalledGame, TypedBesideOneBitmapReportsAMissingOne) {
  const fs::path folder = playerFolder("one");
  const std::string present = game::tankFileName(4, true);
  copyBitmap(installed_.bitmaps() / fs::path(std::u8string(present.begin(), present.end())),
             folder);
  std::set<std::string> missing;
  for (const auto& file : fs::directory_iterator(installed_.bitmaps())) {
    const std::u8string name = file.path().filename().u8string();
    missing.insert("Cannot open file " + std::string(name.begin(), name.end()));
  }
  missing.erase("Cannot open file " + present);
  ASSERT_EQ(missing.size(), 11u);

  const Program program(typed(installed_, folder));
  ASSERT_TRUE(program.started()) << program.why();
  ASSERT_TRUE(program.choose(PopupItem::NewGame));
  const std::optional<std::string> box = program.waitForMessageBox(kPatience);
  ASSERT_TRUE(box.has_value()) << "no error box";
  EXPECT_EQ(missing.count(*box), 1u) << *box;
  program.moveTo(600, 470);
  ASSERT_TRUE(program.dismissMessageBox());
  ASSERT_TRUE(program.choose(PopupItem::Exit));
  expectExitCodeZero(program);
}

// Through the command the program answers as it does itself, started by the name a player
// types: the same output, the same exit status, with and without a display. The command is
// run by its path and typed in a shell in a folder of the player's.
TEST_P(InstalledGame, CommandAnswersAsTheProgram) {
  const fs::path folder = playerFolder("empty");
  const std::string path = "PATH=" + installed_.command().parent_path().string() + ":/usr/bin:/bin";
  const std::vector<std::string> noDisplay = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                                              "XDG_SESSION_TYPE"};
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
  };
  const Case cases[] = {
      {{"--version"}, {}},
      {{"--help"}, {}},
      {{"-platform", "offscreen", "-style", "Fusion", "--version"}, {}},
      {{"--bogus"}, {}},
      {{"board.txt"}, {}},
      {{}, noDisplay},
  };
  for (const Case& c : cases) {
    const std::string what = c.arguments.empty() ? "no display" : c.arguments.front();
    std::vector<std::string> itself = {"bash", "-c", "exec -a zhuklony \"$0\" \"$@\"",
                                       installed_.program().string()};
    std::vector<std::string> byPath = {installed_.command().string()};
    std::vector<std::string> typed = {"sh", "-c", "cd \"$0\" && exec zhuklony \"$@\"",
                                      folder.string()};
    for (auto* argv : {&itself, &byPath, &typed}) {
      argv->insert(argv->end(), c.arguments.begin(), c.arguments.end());
    }
    std::vector<std::string> typedEnvironment = c.environment;
    typedEnvironment.push_back(path);
    const ToolResult expected = runTool(itself, 10s, c.environment);
    for (const ToolResult& got :
         {runTool(byPath, 10s, c.environment), runTool(typed, 10s, typedEnvironment)}) {
      EXPECT_EQ(got.exitCode, expected.exitCode) << what;
      EXPECT_EQ(got.out, expected.out) << what;
      EXPECT_EQ(got.err, expected.err) << what;
    }
  }
  const ToolResult version =
      runTool({"sh", "-c", "cd \"$0\" && exec zhuklony --version", folder.string()}, 10s, {path});
  EXPECT_EQ(version.exitCode, 0) << version.err;
  EXPECT_EQ(version.out, "zhuklony " ZHUKLONY_VERSION "\n");
  EXPECT_EQ(version.err, "");
  const ToolResult help =
      runTool({"sh", "-c", "cd \"$0\" && exec zhuklony --help", folder.string()}, 10s, {path});
  EXPECT_TRUE(help.out.starts_with("Запуск: zhuklony [параметры]\n")) << help.out;
}

INSTANTIATE_TEST_SUITE_P(Ways, InstalledGame,
                         ::testing::Values(InstallWay{"package", fromPackage},
                                           InstallWay{"prefix", withCmakeInstall}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
