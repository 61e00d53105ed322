// What a Windows player gets: the zip, whose names any unzip reads as UTF-8, and the
// installer, installed silently into a fresh prefix, started as its Start-menu entry starts
// it, and uninstalled silently with nothing of it left.
#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/tank_files.h"
#include "tests/e2e/support/e2e.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<unsigned char>;

Bytes readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::uint32_t le(const Bytes& b, std::size_t at, int size) {
  if (at + static_cast<std::size_t>(size) > b.size()) return 0;
  std::uint32_t v = 0;
  for (int i = size - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
  return v;
}

std::string utf16(const Bytes& b, std::size_t at, std::size_t chars) {
  std::u16string s;
  for (std::size_t i = 0; i < chars && at + 2 * i + 1 < b.size(); ++i) {
    s.push_back(static_cast<char16_t>(le(b, at + 2 * i, 2)));
  }
  return QString::fromStdU16String(s).toStdString();
}

struct ZipEntry {
  std::string name;
  std::uint32_t flags;
};

// The entries of a zip's central directory (a zip without a comment).
std::vector<ZipEntry> zipEntries(const Bytes& zip) {
  std::vector<ZipEntry> entries;
  if (zip.size() < 22 || le(zip, zip.size() - 22, 4) != 0x06054b50) return entries;
  const std::size_t count = le(zip, zip.size() - 12, 2);
  std::size_t at = le(zip, zip.size() - 6, 4);
  for (std::size_t i = 0; i < count && le(zip, at, 4) == 0x02014b50; ++i) {
    const std::size_t nameLength = le(zip, at + 28, 2);
    if (at + 46 + nameLength > zip.size()) break;
    entries.push_back({std::string(zip.begin() + static_cast<long>(at) + 46,
                                   zip.begin() + static_cast<long>(at + 46 + nameLength)),
                       le(zip, at + 8, 2)});
    at += 46 + nameLength + le(zip, at + 30, 2) + le(zip, at + 32, 2);
  }
  return entries;
}

bool ascii(const std::string& s) {
  return std::ranges::all_of(s, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

TEST(WindowsZip, HoldsTheProgramAndItsBitmapsInOneFolderWithUtf8Names) {
  const std::vector<ZipEntry> entries = zipEntries(readBytes(WINDOWS_ZIP));
  ASSERT_FALSE(entries.empty()) << "no zip at " WINDOWS_ZIP;
  const std::string top = "zhuklony-" ZHUKLONY_VERSION "/";
  std::set<std::string> names;
  for (const ZipEntry& e : entries) {
    EXPECT_TRUE(e.name.starts_with(top)) << e.name;
    // Bit 11: the name is UTF-8. Without it Windows reads the name in its OEM code page.
    EXPECT_EQ((e.flags & 0x800) != 0, !ascii(e.name)) << e.name;
    names.insert(e.name);
  }
  EXPECT_TRUE(names.contains(top + "zhuklony.exe"));
  for (const char* bitmap : game::kTankFileNames) {
    EXPECT_TRUE(names.contains(top + bitmap)) << bitmap;
  }
}

struct ShellLink {
  std::string target;
  std::string workingDirectory;
};

// A .lnk file (Windows' shell link): the target from its link info, the working folder from
// its strings.
std::optional<ShellLink> readShellLink(const Bytes& b) {
  if (le(b, 0, 4) != 0x4c) return std::nullopt;
  const std::uint32_t flags = le(b, 20, 4);
  constexpr std::uint32_t kIdList = 1, kLinkInfo = 2, kName = 4, kRelativePath = 8,
                          kWorkingDir = 16, kUnicode = 128;
  std::size_t at = 0x4c;
  if (flags & kIdList) at += 2 + le(b, at, 2);
  ShellLink link;
  if (flags & kLinkInfo) {
    const std::size_t info = at;
    const std::uint32_t headerSize = le(b, info + 4, 4);
    const auto ansiAt = [&](std::size_t offset) {
      std::string s;
      for (std::size_t i = info + offset; i < b.size() && b[i] != 0; ++i) s.push_back(char(b[i]));
      return s;
    };
    const auto wideAt = [&](std::size_t offset) {
      std::size_t n = 0;
      while (info + offset + 2 * n + 1 < b.size() && le(b, info + offset + 2 * n, 2) != 0) ++n;
      return utf16(b, info + offset, n);
    };
    if (headerSize >= 0x24) {
      link.target = wideAt(le(b, info + 28, 4)) + wideAt(le(b, info + 32, 4));
    } else {
      link.target = ansiAt(le(b, info + 16, 4)) + ansiAt(le(b, info + 24, 4));
    }
    at += le(b, info, 4);
  }
  if (!(flags & kUnicode)) return std::nullopt;
  for (const std::uint32_t field : {kName, kRelativePath, kWorkingDir}) {
    if (!(flags & field)) continue;
    const std::size_t chars = le(b, at, 2);
    if (field == kWorkingDir) link.workingDirectory = utf16(b, at + 2, chars);
    at += 2 + 2 * chars;
  }
  return link;
}

// The values of a key that `reg export` wrote (UTF-16): strings and numbers, by name.
std::map<std::string, std::string> exportedValues(const Bytes& file) {
  const std::string text = utf16(file, 2, (file.size() - 2) / 2);
  std::map<std::string, std::string> values;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    start = end + 1;
    const std::size_t equals = line.find("\"=");
    if (!line.starts_with('"') || equals == std::string::npos) continue;
    std::string value = line.substr(equals + 2);
    if (value.starts_with('"') && value.ends_with('"') && value.size() >= 2) {
      value = value.substr(1, value.size() - 2);
      std::string unescaped;
      for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) ++i;
        unescaped.push_back(value[i]);
      }
      value = unescaped;
    }
    values[line.substr(1, equals - 1)] = value;
  }
  return values;
}

// Every file and folder under the prefix's drive C:, but the user's temporary folder: an NSIS
// uninstaller runs from a copy of itself there, whose folder Windows removes at its next start.
std::set<std::string> driveC(const fs::path& prefix) {
  std::set<std::string> paths;
  const fs::path root = prefix / "drive_c";
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string relative = fs::relative(e.path(), root).string();
    if (relative.find("/AppData/Local/Temp/") == std::string::npos) paths.insert(relative);
  }
  return paths;
}

class WindowsInstaller : public ::testing::Test {
 protected:
  void SetUp() override {
    prefix_ = wineRowPrefix();
    ASSERT_FALSE(prefix_.empty()) << "no Wine prefix of its own";
    scratch_ = prefix_.parent_path();
  }
  void TearDown() override {
    wine({"wineserver", "-k"});
    removeWineRowPrefix(prefix_);
    fs::remove(scratch_ / "key.reg");
  }

  ToolResult wine(std::vector<std::string> argv, std::chrono::milliseconds timeout = 60s) const {
    return runTool(argv, timeout, {"WINEPREFIX=" + prefix_.string(), "WINEDEBUG=-all"});
  }
  std::string unixPath(const std::string& windowsPath) const {
    std::string out = wine({"wine", "winepath.exe", "-u", windowsPath}).out;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
  }
  std::optional<std::map<std::string, std::string>> uninstallKey() const {
    const fs::path file = scratch_ / "key.reg";
    fs::remove(file);
    const ToolResult exported =
        wine({"wine", "reg.exe", "export",
              "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" ZHUKLONY_APP_ID,
              "Z:" + file.string(), "/reg:64", "/y"});
    lastExport_ = std::to_string(exported.exitCode) + ": " + exported.out + exported.err;
    if (!exported.ok()) return std::nullopt;
    return exportedValues(readBytes(file));
  }

  fs::path scratch_;
  fs::path prefix_;
  mutable std::string lastExport_;  // what reg said, for a failure
};

TEST_F(WindowsInstaller, InstallsStartsFromItsMenuEntryAndUninstallsLeavingNothing) {
  const std::set<std::string> before = driveC(prefix_);
  const ToolResult installed = wine({"wine", WINDOWS_SETUP, "/S"}, 120s);
  ASSERT_TRUE(installed.ok()) << installed.exitCode << installed.err;

  // One entry in the Start menu, for every user.
  std::vector<fs::path> links;
  const fs::path programs = prefix_ / "drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs";
  for (const auto& e : fs::recursive_directory_iterator(programs)) {
    if (e.path().extension() == ".lnk") links.push_back(e.path());
  }
  ASSERT_EQ(links.size(), 1u) << testing::PrintToString(links);
  EXPECT_EQ(links[0].filename().string(), "ЖУКЛОНЫ!!!.lnk");
  const std::optional<ShellLink> link = readShellLink(readBytes(links[0]));
  ASSERT_TRUE(link.has_value());
  ASSERT_FALSE(link->target.empty());
  ASSERT_FALSE(link->workingDirectory.empty());

  // The list of programs names it, with the version and the program's icon.
  const auto key = uninstallKey();
  ASSERT_TRUE(key.has_value()) << "no Uninstall key; reg export said " << lastExport_;
  EXPECT_EQ(key->at("DisplayName"), "ЖУКЛОНЫ!!!");
  EXPECT_EQ(key->at("DisplayVersion"), ZHUKLONY_VERSION);
  EXPECT_FALSE(key->at("Publisher").empty());
  EXPECT_EQ(key->at("DisplayIcon"), link->target + ",0");
  EXPECT_TRUE(key->at("EstimatedSize").starts_with("dword:")) << key->at("EstimatedSize");
  EXPECT_NE(key->at("EstimatedSize"), "dword:00000000");
  const std::string uninstaller = key->at("UninstallString");
  ASSERT_TRUE(uninstaller.starts_with('"') && uninstaller.ends_with('"')) << uninstaller;

  // Started as the entry starts it, in its working folder, the game deals from its bitmaps.
  {
    const Program program({.command = {unixPath(link->target)},
                           .workingDirectory = unixPath(link->workingDirectory),
                           .winePrefix = prefix_});
    ASSERT_TRUE(program.started()) << program.why();
    Replay replay;
    ASSERT_TRUE(dealNewGame(program, replay));
    EXPECT_TRUE(program.messageBoxes().empty());
    ASSERT_TRUE(program.choose(PopupItem::Exit));
    expectExitCodeZero(program);
  }

  // The uninstaller runs from a copy of itself and ends after the one it was started as.
  const std::string installFolder = unixPath(key->at("InstallLocation"));
  ASSERT_FALSE(installFolder.empty());
  const ToolResult removed =
      wine({"wine", unixPath(uninstaller.substr(1, uninstaller.size() - 2)), "/S"}, 120s);
  ASSERT_TRUE(removed.ok()) << removed.exitCode << removed.err;
  EXPECT_TRUE(waitUntil([&] { return !fs::exists(installFolder); }, 60s, 200ms))
      << installFolder << " is still there";
  EXPECT_FALSE(fs::exists(links[0]));
  EXPECT_FALSE(uninstallKey().has_value()) << "the Uninstall key is still there";
  const std::set<std::string> after = driveC(prefix_);
  std::vector<std::string> left;
  std::ranges::set_difference(after, before, std::back_inserter(left));
  EXPECT_TRUE(left.empty()) << testing::PrintToString(left);
}

}  // namespace
}  // namespace e2e
