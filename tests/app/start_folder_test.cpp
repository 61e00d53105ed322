// The folder the game starts in: the player's folder when it holds any of the bitmaps that
// lie beside the program, else the program's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/start_folder.h"
#include "tests/support/tank_bitmaps.h"

namespace {

namespace fs = std::filesystem;

TEST(StartFolder, IsThePlayersWhenItHoldsAnyOfTheProgramsBitmaps) {
  support::ScratchDir program;
  support::copyTankBitmaps(program.path());
  const struct {
    const char* what;
    std::vector<std::string> files;    // in the player's folder
    std::vector<std::string> folders;  // in the player's folder
    bool players;
  } cases[] = {
      {"an empty folder", {}, {}, false},
      {"other files only", {"readme.txt", "tank.bmp"}, {}, false},
      {"one of the bitmaps", {"жуклонК2вд.bmp"}, {}, true},
      {"all of them", {support::kTankFiles.begin(), support::kTankFiles.end()}, {}, true},
      {"a folder in a bitmap's place", {}, {"жуклонз1.bmp"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    support::ScratchDir player;
    for (const std::string& name : c.files) std::ofstream(player.path() / support::u8path(name));
    for (const std::string& name : c.folders)
      fs::create_directory(player.path() / support::u8path(name));
    EXPECT_EQ(start_folder::chosen(player.path(), program.path()),
              c.players ? player.path() : program.path());
  }
  // Started in the program's own folder, it stays there.
  EXPECT_EQ(start_folder::chosen(program.path(), program.path()), program.path());
}

}  // namespace
