// The game as a player gets it: from its Debian package or from `cmake --install` to some
// other prefix, started exactly as its menu entry says (its Exec, in its Path), from a
// folder that holds no tank bitmap.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "game/new_game.h"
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

QRgb backgroundRightOfBoard(const QImage& shot) {
  return shot.pixel(455, 500);  // below the fields, right of the board: nothing drawn there
}

// The installed tree: where its paths are rooted (the package's paths are read below a
// temporary root) and the prefix the entry's paths must start with.
struct Installed {
  fs::path root;
  std::string prefix;
};

struct InstallWay {
  const char* name;
  Installed (*install)(const fs::path& scratch);
  // Whether the desktop's data folders include the installed icons: then the window takes
  // its icon from the theme (which has it at several sizes), else the built-in 32 x 32 one.
  bool iconThemeSeesIt;
};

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

Installed fromPackage(const fs::path& scratch) {
  const ToolResult unpacked =
      runTool({"dpkg", "-x", ZHUKLONY_DEB, (scratch / "root").string()}, 60s);
  EXPECT_TRUE(unpacked.ok()) << unpacked.err;
  return {scratch / "root", "/usr"};
}

Installed withCmakeInstall(const fs::path& scratch) {
  const std::string prefix = (scratch / "prefix").string();
  const ToolResult installed =
      runTool({CMAKE_COMMAND, "--install", BUILD_DIR, "--prefix", prefix}, 120s);
  EXPECT_TRUE(installed.ok()) << installed.out << installed.err;
  return {"/", prefix};
}

class InstalledGame : public ::testing::TestWithParam<InstallWay> {};

TEST_P(InstalledGame, StartsFromItsMenuEntryAndDealsAGame) {
  const Scratch scratch;
  ASSERT_FALSE(scratch.path.empty());
  const Installed installed = GetParam().install(scratch.path);
  const fs::path share = under(installed.root, installed.prefix + "/share");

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
  EXPECT_TRUE(fs::is_regular_file(share / "man/man6/zhuklony.6.gz"));

  const auto entry = readDesktopEntry(entryFile);
  EXPECT_EQ(entry.at("Icon"), kAppId);
  const std::string exec = entry.at("Exec");
  const std::string path = entry.at("Path");
  // Right for this prefix, not for the one the build was configured with.
  ASSERT_TRUE(exec.starts_with(installed.prefix + "/")) << exec;
  ASSERT_TRUE(path.starts_with(installed.prefix + "/")) << path;
  int bitmaps = 0;
  for (const auto& file : fs::directory_iterator(under(installed.root, path))) {
    bitmaps += file.path().extension() == ".bmp" ? 1 : 0;
  }
  EXPECT_EQ(bitmaps, 12);

  const std::string dataDirs = GetParam().iconThemeSeesIt
                                   ? "XDG_DATA_DIRS=" + share.string() + ":/usr/share"
                                   : "XDG_DATA_DIRS";
  const Program program(Program::Options{.command = {under(installed.root, exec).string()},
                                         .workingDirectory = under(installed.root, path),
                                         .extraEnvironment = {dataDirs}});
  ASSERT_TRUE(program.started()) << program.why();
  // The theme's icon replaces the built-in one once the first frame is drawn.
  std::string iconSizes;
  waitUntil(
      [&] {
        iconSizes = windowIconSizes(program);
        return !GetParam().iconThemeSeesIt || iconSizes.find("64 x 64;") != std::string::npos;
      },
      kPatience, 100ms);
  if (GetParam().iconThemeSeesIt) {
    EXPECT_NE(iconSizes.find("64 x 64;"), std::string::npos) << iconSizes;
  } else {
    EXPECT_EQ(iconSizes, "32 x 32;");
  }
  Replay replay;
  ASSERT_TRUE(program.choose(PopupItem::NewGame));
  game::NewGame(replay.match);
  int differing = -1;
  QImage shot;
  waitUntil(
      [&] {
        shot = program.clientShot();
        differing =
            differingPixels(shot, expectedBoard(replay.match, backgroundRightOfBoard(shot)));
        return differing == 0;
      },
      5s, 50ms);
  EXPECT_EQ(differing, 0) << "the six tanks are not all drawn on their cells\n" << replay.match;
  fs::create_directories(SCREENSHOT_DIR);
  program.windowShot().save(
      QString::fromStdString(std::string(SCREENSHOT_DIR "/installed-") + GetParam().name + ".png"));

  ASSERT_TRUE(program.choose(PopupItem::Exit));
  expectExitCodeZero(program);
  EXPECT_EQ(program.log(), "");
}

INSTANTIATE_TEST_SUITE_P(Ways, InstalledGame,
                         ::testing::Values(InstallWay{"package", fromPackage, true},
                                           InstallWay{"prefix", withCmakeInstall, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
