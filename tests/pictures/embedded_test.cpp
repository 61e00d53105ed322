#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "picture_file.h"
#include "ui/pictures/pictures.h"

namespace {

namespace fs = std::filesystem;

TEST(EmbeddedPictures, AreTheCommittedFiles) {
  struct Case {
    const char* file;
    std::function<std::span<const unsigned char>()> embedded;
  };
  const std::vector<Case> cases = {
      {"board.bmp", pictures::board},
      {"tank1.bmp", [] { return pictures::tank(1); }},
      {"tank2.bmp", [] { return pictures::tank(2); }},
      {"tank3.bmp", [] { return pictures::tank(3); }},
      {"tank4.bmp", [] { return pictures::tank(4); }},
      {"tank5.bmp", [] { return pictures::tank(5); }},
      {"tank6.bmp", [] { return pictures::tank(6); }},
      {"arrows.bmp", pictures::arrows},
      {"glyph_up.bmp", [] { return pictures::glyph(0); }},
      {"glyph_left.bmp", [] { return pictures::glyph(1); }},
      {"glyph_right.bmp", [] { return pictures::glyph(2); }},
      {"glyph_down.bmp", [] { return pictures::glyph(3); }},
      {"icon.ico", pictures::icon},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::vector<unsigned char> file =
        picture_file::readBytes(fs::path(SOURCE_DIR) / "ui" / "pictures" / c.file);
    const std::span<const unsigned char> bytes = c.embedded();
    EXPECT_TRUE(std::vector<unsigned char>(bytes.begin(), bytes.end()) == file);
  }
}

TEST(EmbeddedPictures, RejectNumbersWithoutAPicture) {
  for (const int n : {0, 7, -1}) EXPECT_THROW(pictures::tank(n), std::out_of_range) << n;
  for (const int i : {-1, 4}) EXPECT_THROW(pictures::glyph(i), std::out_of_range) << i;
}

}  // namespace
