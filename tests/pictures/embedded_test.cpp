/*
 * Holds the embedded pictures and the .bmp and .ico files in ui/pictures to the same names and the
 * same bytes, so that neither side can gain, lose or change a picture alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "tests/support/rules.h"
#include "ui/pictures/embedded.h"

namespace {

namespace fs = std::filesystem;

TEST(EmbeddedPictures, AreTheCommittedFiles) {
  const fs::path folder = fs::path(SOURCE_DIR) / "ui" / "pictures";
  std::set<std::string> committed;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const std::string extension = entry.path().extension().string();
    if (extension == ".bmp" || extension == ".ico")
      committed.insert(entry.path().filename().string());
  }
  std::set<std::string> embedded;
  for (const pictures::embedded::File& file : pictures::embedded::files()) {
    SCOPED_TRACE(file.name);
    embedded.insert(file.name);
    const std::span<const unsigned char> bytes = file.bytes();
    EXPECT_TRUE(std::vector<unsigned char>(bytes.begin(), bytes.end()) ==
                picture_file::readBytes(folder / file.name));
  }
  // The loop above starts from the embedded files, so a committed picture that was never embedded
  // shows up here.
  EXPECT_EQ(embedded, committed);
}

}  // namespace
