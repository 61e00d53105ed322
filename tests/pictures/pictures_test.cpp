/*
 * Pins down the drawn pictures in two ways: one test runs the generator into a temporary folder
 * and compares the result with the committed files byte for byte, and the rest read the committed
 * files and check names, headers, palette, colours and shapes. A picture goes from bytes to an
 * Image of palette indices, which colourCounts, coloursOf and shapeOf reduce to something an
 * expectation can state. In these coordinates y = 0 is the top row, although the files store rows
 * bottom-up. The tests share constant paths and lists, nothing that changes, so their order does
 * not matter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/rules.h"

namespace {

namespace fs = std::filesystem;
using picture_file::Image;

// Palette indices of the standard 16 colours.
enum : int {
  kBlack,
  kMaroon,
  kGreen,
  kOlive,
  kNavy,
  kPurple,
  kTeal,
  kGrey,
  kSilver,
  kRed,
  kLime,
  kYellow,
  kBlue,
  kFuchsia,
  kAqua,
  kWhite,
};

// Entry i is the colour of the enumerator with value i, as 0xRRGGBB: kRed is 9 and entry 9 is
// 0xFF0000. The pixel tests compare indices, so both lists must keep the same order, and an index
// stands for a colour because the files' palettes are compared with this one.
const std::vector<std::uint32_t> kStandardPalette = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080,
    0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

const fs::path kPictures = fs::path(SOURCE_DIR) / "ui" / "pictures";
const fs::path kAssets = fs::path(SOURCE_DIR) / "assets";

struct BitmapCase {
  fs::path path;
  int width;
  int height;
};

// The order matters: the glyph test picks the expected direction by the position in this list.
const std::vector<std::string> kGlyphFiles = {"glyph_up.bmp", "glyph_left.bmp", "glyph_right.bmp",
                                              "glyph_down.bmp"};

// The names the game reads the tank bitmaps by.
std::vector<fs::path> tankBitmapNames() {
  std::vector<fs::path> names;
  for (const std::string name : game::kTankFileNames) {
    // Going through u8string makes the path read the name as UTF-8. On Windows a path built from
    // plain char would use the system's narrow code page and garble the Cyrillic letters.
    names.emplace_back(std::u8string(name.begin(), name.end()));
  }
  return names;
}

// Pairs each bitmap with the size its header must state: two single pictures, six window tanks,
// four glyph strips and the tank bitmaps of assets. The icon has another format and a test of its
// own.
std::vector<BitmapCase> allBitmaps() {
  std::vector<BitmapCase> cases = {{kPictures / "board.bmp", 450, 450},
                                   {kPictures / "arrows.bmp", 50, 50}};
  for (int n = 1; n <= 6; ++n) {
    cases.push_back({kPictures / ("tank" + std::to_string(n) + ".bmp"), 30, 30});
  }
  for (const std::string& name : kGlyphFiles) cases.push_back({kPictures / name, 64, 16});
  for (const fs::path& name : tankBitmapNames()) cases.push_back({kAssets / name, 30, 30});
  return cases;
}

Image load(const fs::path& path) {
  return picture_file::readBitmap(picture_file::readBytes(path)).image;
}

// Right and bottom are included, so a whole 30 by 30 picture is 0, 0, 29, 29 and a single row has
// top equal to bottom. A colour that does not occur gets no key.
std::map<int, int> colourCounts(const Image& image, int left, int top, int right, int bottom) {
  std::map<int, int> counts;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) ++counts[image.at(x, y)];
  }
  return counts;
}

// Gives 0 for a colour without a key, where map::at would throw; use it wherever none is a
// possible or expected answer.
int countOf(const std::map<int, int>& counts, int colour) {
  const auto found = counts.find(colour);
  return found == counts.end() ? 0 : found->second;
}

std::set<int> coloursOf(const std::map<int, int>& counts) {
  std::set<int> colours;
  for (const auto& [colour, count] : counts) colours.insert(colour);
  return colours;
}

TEST(Picgen, RedrawsTheCommittedFilesByteForByte) {
  // The clock reading in the name keeps separate runs out of each other's folder, where leftover
  // files would be counted too.
  const fs::path out =
      fs::temp_directory_path() /
      ("picgen-test-" +
       std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  // The quotes keep a path with spaces one argument. The first folder receives the interface
  // pictures, the second the tank bitmaps.
  std::string command = std::string("\"") + PICGEN_PATH + "\" \"" + (out / "ui").string() +
                        "\" \"" + (out / "assets").string() + "\"";
#if defined(_WIN32)
  // cmd.exe takes the first and the last quote off a command line that holds several.
  command = "\"" + command + "\"";
#endif
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  const std::pair<fs::path, fs::path> dirs[] = {{out / "ui", kPictures}, {out / "assets", kAssets}};
  int files = 0;
  for (const auto& [fresh, committed] : dirs) {
    for (const fs::directory_entry& entry : fs::directory_iterator(fresh)) {
      SCOPED_TRACE(entry.path().filename().string());
      ++files;
      const fs::path kept = committed / entry.path().filename();
      ASSERT_TRUE(fs::exists(kept)) << "drawn but not committed";
      EXPECT_TRUE(picture_file::readBytes(entry.path()) == picture_file::readBytes(kept))
          << "the committed file differs from a fresh drawing; rerun picgen";
    }
  }
  // In ui: board, arrows, six tanks, four glyph strips and the icon make 13; in assets there are
  // 12 tank bitmaps. The loop visits fresh files alone, so without this count a picture the
  // generator no longer draws would go unnoticed.
  EXPECT_EQ(files, 13 + 12);
  fs::remove_all(out);
}

// The build installs every bitmap of assets/ without naming them: the folder must hold
// exactly the ones the game asks for.
TEST(PictureFiles, TheAssetsFolderHoldsExactlyTheTankBitmapsTheGameReads) {
  std::set<fs::path> present;
  for (const fs::directory_entry& entry : fs::directory_iterator(kAssets)) {
    if (entry.path().extension() == ".bmp") present.insert(entry.path().filename());
  }
  const std::vector<fs::path> names = tankBitmapNames();
  EXPECT_EQ(present, std::set<fs::path>(names.begin(), names.end()));
  // Equal sets could both be too small, and a name listed twice would vanish in the set; the count
  // rules out both.
  EXPECT_EQ(present.size(), 12u);
}

TEST(PictureFiles, AreUncompressedFourBitBitmapsWithTheStandardPalette) {
  for (const BitmapCase& picture : allBitmaps()) {
    SCOPED_TRACE(picture.path.filename().string());
    ASSERT_TRUE(fs::exists(picture.path));
    const std::vector<unsigned char> bytes = picture_file::readBytes(picture.path);
    const picture_file::Bitmap bitmap = picture_file::readBitmap(bytes);
    const Image& image = bitmap.image;
    EXPECT_EQ(bitmap.fileSize, bytes.size());
    // File header, info header and 16 palette entries of 4 bytes put the first pixel at byte 118.
    EXPECT_EQ(bitmap.pixelOffset, 14u + 40u + 16u * 4u);
    EXPECT_EQ(image.infoSize, 40u);
    EXPECT_EQ(image.planes, 1u);
    EXPECT_EQ(image.bitsPerPixel, 4u);
    EXPECT_EQ(image.compression, 0u);
    EXPECT_EQ(image.width, picture.width);
    EXPECT_EQ(image.storedHeight, picture.height);  // positive: rows stored bottom-up
    EXPECT_EQ(image.palette, kStandardPalette);
    // Rows are padded to a multiple of 4 bytes. For 30 pixels that is (120 + 31) / 32 * 4 = 16
    // with integer division, so a 30 by 30 tank takes 118 + 16 * 30 = 598 bytes.
    const std::size_t rowBytes = static_cast<std::size_t>((picture.width * 4 + 31) / 32 * 4);
    EXPECT_EQ(bytes.size(),
              bitmap.pixelOffset + rowBytes * static_cast<std::size_t>(picture.height));
  }
}

TEST(Board, HasExactlyTheDottedGridWithRedDotsBesideTheCrossings) {
  const Image board = load(kPictures / "board.bmp");
  ASSERT_EQ(board.width, 450);
  ASSERT_EQ(board.height, 450);

  int dots = 0;
  for (int y = 0; y < 450; ++y) {
    for (int x = 0; x < 450; ++x) {
      // A dot lies on a line at every position p along it with p mod 5 = 4.
      int expected = kWhite;
      // At most one of these two conditions holds, since the first needs x to be a multiple of 30
      // and the second needs x mod 5 = 4. Crossings meet neither and stay white. Down the line x =
      // 0 the dots at y = 4, 9, 14, 19 and 24 are black, and the one at 29, just before the
      // crossing at 30, is red.
      if (x % 30 == 0 && y % 5 == 4) expected = y % 30 == 29 ? kRed : kBlack;
      if (y % 30 == 0 && x % 5 == 4) expected = x % 30 == 29 ? kRed : kBlack;
      if (expected != kWhite) ++dots;
      ASSERT_EQ(board.at(x, y), expected) << "at x=" << x << " y=" << y;
    }
  }
  // Counts what the formula expects, as a check on the formula itself: 15 lines each way with 450
  // / 5 = 90 dots each give 30 * 90 = 2700.
  EXPECT_EQ(dots, 2700);

  for (int line = 0; line <= 420; line += 30) {
    SCOPED_TRACE("line " + std::to_string(line));
    // Of the 90 dots on a line every sixth is red, hence 15 red and 75 black.
    const std::map<int, int> vertical = colourCounts(board, line, 0, line, 449);
    const std::map<int, int> horizontal = colourCounts(board, 0, line, 449, line);
    EXPECT_EQ(vertical.at(kBlack), 75);
    EXPECT_EQ(vertical.at(kRed), 15);
    EXPECT_EQ(horizontal.at(kBlack), 75);
    EXPECT_EQ(horizontal.at(kRed), 15);
  }
  EXPECT_EQ(board.at(0, 449), kRed);  // the transparent colour of the board
}

// Pixels of one colour, moved so that their bounding box starts at (0, 0).
std::set<std::pair<int, int>> shapeOf(const Image& image, int colour) {
  // Two passes are needed because the corner of the bounding box is known only after the whole
  // picture is scanned. Pixels (5, 7) and (6, 7) become (0, 0) and (1, 0), so equal shapes compare
  // equal wherever they stand. A colour that is absent gives an empty set.
  std::set<std::pair<int, int>> points;
  int left = image.width, top = image.height;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (image.at(x, y) != colour) continue;
      points.insert({x, y});
      left = std::min(left, x);
      top = std::min(top, y);
    }
  }
  std::set<std::pair<int, int>> shape;
  for (const auto& [x, y] : points) shape.insert({x - left, y - top});
  return shape;
}

TEST(WindowTanks, ShowTheSideAndNumberWithTheBarrelTowardsTheEnemy) {
  // Shapes carry neither place nor colour, which lets a red digit be compared with a green one.
  std::vector<std::set<std::pair<int, int>>> digits;
  for (int n = 1; n <= 6; ++n) {
    SCOPED_TRACE("tank" + std::to_string(n));
    const Image tank = load(kPictures / ("tank" + std::to_string(n) + ".bmp"));
    const bool green = n <= 3;
    const int digit = green ? kGreen : kRed;
    const std::map<int, int> counts = colourCounts(tank, 0, 0, 29, 29);
    // The set must match exactly: each colour has to occur, and a green tank may hold no red, nor
    // a red tank any green.
    EXPECT_EQ(coloursOf(counts), (std::set<int>{kBlack, kMaroon, kNavy, kWhite, digit}));
    EXPECT_EQ(tank.at(0, 0), kWhite);
    EXPECT_EQ(tank.at(29, 29), kWhite);
    // Track outlines along the left and right edges.
    EXPECT_GT(colourCounts(tank, 0, 0, 0, 29).at(kBlack), 15);
    EXPECT_GT(colourCounts(tank, 29, 0, 29, 29).at(kBlack), 15);
    // The barrel leaves through the top edge for green and the bottom edge for red, ending
    // in a muzzle four pixels wide.
    const int outer = green ? 0 : 29;
    const int inner = green ? 29 : 0;
    EXPECT_EQ(countOf(colourCounts(tank, 0, outer, 29, outer), kMaroon), 4);
    EXPECT_EQ(countOf(colourCounts(tank, 0, inner, 29, inner), kMaroon), 0);
    // The digit lies inside the navy hull: navy on both sides of each of its pixels.
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 30; ++x) {
        if (tank.at(x, y) != digit) continue;
        // Both ranges include the pixel itself, which cannot be taken for navy because it holds
        // the digit's colour.
        EXPECT_GT(countOf(colourCounts(tank, 0, y, x, y), kNavy), 0) << x << "," << y;
        EXPECT_GT(countOf(colourCounts(tank, x, y, 29, y), kNavy), 0) << x << "," << y;
      }
    }
    digits.push_back(shapeOf(tank, digit));
  }
  // Tanks 4 to 6 carry the same numbers 1 to 3 as tanks 1 to 3, and the three differ.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(digits[i], digits[i + 3]) << "number " << i + 1;
  EXPECT_NE(digits[0], digits[1]);
  EXPECT_NE(digits[1], digits[2]);
  EXPECT_NE(digits[0], digits[2]);
}

TEST(Arrows, HaveANavyFrameAroundTwoColouredDoubleArrows) {
  const Image arrows = load(kPictures / "arrows.bmp");
  for (int y = 0; y < 50; ++y) {
    for (int x = 0; x < 50; ++x) {
      // The minimum is the distance to the nearest edge, so distances 0, 1 and 2 form a frame
      // three pixels wide and the inside runs from 3 to 46.
      const bool frame = std::min({x, y, 49 - x, 49 - y}) < 3;
      if (frame) {
        ASSERT_EQ(arrows.at(x, y), kNavy) << x << "," << y;
      }
    }
  }
  EXPECT_EQ(coloursOf(colourCounts(arrows, 3, 3, 46, 46)),
            (std::set<int>{kWhite, kRed, kMaroon, kLime, kGreen}));
  // Vertical arrow: red reaches near the top and bottom; horizontal: green near both sides.
  EXPECT_GT(countOf(colourCounts(arrows, 3, 3, 46, 8), kRed), 0);
  // Columns or rows 41 to 46 mirror 3 to 8: six pixels deep, just inside the frame.
  EXPECT_GT(countOf(colourCounts(arrows, 3, 41, 46, 46), kRed), 0);
  EXPECT_GT(countOf(colourCounts(arrows, 3, 3, 8, 46), kGreen), 0);
  EXPECT_GT(countOf(colourCounts(arrows, 41, 3, 46, 46), kGreen), 0);
}

TEST(Glyphs, ShowFourStatesOfAnArrowInTheButtonsDirection) {
  struct State {
    const char* name;
    int arrow;
    int frame;
  };
  // Listed in the order the states stand in the strip, left to right. Colours repeat across
  // states, teal being the arrow of one and the frame of another, so a state is known by its place
  // and not by a colour.
  const State states[] = {{"normal", kBlack, kFuchsia},
                          {"disabled", kSilver, kBlue},
                          {"pressed", kTeal, kAqua},
                          {"latched", kFuchsia, kTeal}};
  for (std::size_t file = 0; file < kGlyphFiles.size(); ++file) {
    SCOPED_TRACE(kGlyphFiles[file]);
    const Image strip = load(kPictures / kGlyphFiles[file]);
    EXPECT_EQ(strip.at(0, 15), kFuchsia);  // the transparent colour of the strip
    std::set<std::pair<int, int>> firstArrow;
    for (int s = 0; s < 4; ++s) {
      SCOPED_TRACE(states[s].name);
      const int left = 16 * s;
      std::set<std::pair<int, int>> arrow;
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
          const int colour = strip.at(left + x, y);
          if (x == 0 || y == 0 || x == 15 || y == 15) {
            ASSERT_EQ(colour, states[s].frame) << x << "," << y;
          } else if (colour == states[s].arrow) {
            // Positions count from the state's own left edge, so the arrows of all four states can
            // be compared directly.
            arrow.insert({x, y});
          } else {
            ASSERT_EQ(colour, kWhite) << x << "," << y;
          }
        }
      }
      // Four blank states would agree with each other, so an empty arrow has to fail first.
      ASSERT_FALSE(arrow.empty());
      if (s == 0) firstArrow = arrow;
      EXPECT_EQ(arrow, firstArrow) << "every state shows the same arrow";
    }
    // The head is the wider end, so the arrow has more pixels in the half it points to.
    int up = 0, down = 0, leftHalf = 0, rightHalf = 0;
    // Each 16 pixel cell splits between 7 and 8. Across its direction the arrow must have equal
    // halves, along it the half with the head must be heavier.
    for (const auto& [x, y] : firstArrow) {
      (y < 8 ? up : down)++;
      (x < 8 ? leftHalf : rightHalf)++;
    }
    switch (file) {
      case 0:
        EXPECT_GT(up, down);
        EXPECT_EQ(leftHalf, rightHalf);
        break;
      case 1:
        EXPECT_GT(leftHalf, rightHalf);
        EXPECT_EQ(up, down);
        break;
      case 2:
        EXPECT_GT(rightHalf, leftHalf);
        EXPECT_EQ(up, down);
        break;
      case 3:
        EXPECT_GT(down, up);
        EXPECT_EQ(leftHalf, rightHalf);
        break;
    }
  }
}

TEST(Icon, IsOneSixteenColourImageWithAWordATankAndGround) {
  const std::vector<unsigned char> bytes = picture_file::readBytes(kPictures / "icon.ico");
  const picture_file::Icon icon = picture_file::readIcon(bytes);
  EXPECT_EQ(icon.reserved, 0u);
  EXPECT_EQ(icon.type, 1u);
  EXPECT_EQ(icon.count, 1u);
  EXPECT_EQ(icon.entryWidth, 32u);
  EXPECT_EQ(icon.entryHeight, 32u);
  EXPECT_EQ(icon.entryColours, 16u);
  EXPECT_EQ(icon.entryPlanes, 1u);
  EXPECT_EQ(icon.entryBits, 4u);
  // The 6 byte icon header and one 16 byte directory entry come first; the next check has the
  // image run exactly to the end of the file.
  EXPECT_EQ(icon.entryOffset, 22u);
  EXPECT_EQ(icon.entryOffset + icon.entryBytes, bytes.size());
  const Image& image = icon.image;
  EXPECT_EQ(image.infoSize, 40u);
  EXPECT_EQ(image.bitsPerPixel, 4u);
  EXPECT_EQ(image.compression, 0u);
  EXPECT_EQ(image.width, 32);
  EXPECT_EQ(image.storedHeight, 64);  // colours and mask
  EXPECT_EQ(image.palette, kStandardPalette);
  // 40 + 64 header and palette, 32 rows of 16 colour bytes, 32 rows of 4 mask bytes.
  EXPECT_EQ(icon.entryBytes, 40u + 64u + 32u * 16u + 32u * 4u);

  std::map<int, std::set<int>> opaqueByRow;
  std::set<int> opaque;
  int clear = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      if (image.clear(x, y)) {
        ++clear;
        // Windows combines the colours of masked pixels with the screen by XOR, so any value but 0
        // would alter the background instead of letting it show.
        EXPECT_EQ(image.at(x, y), kBlack) << "masked pixels hold colour 0";
        continue;
      }
      opaque.insert(image.at(x, y));
      opaqueByRow[y].insert(image.at(x, y));
    }
  }
  EXPECT_GT(clear, 32 * 32 / 2);
  EXPECT_EQ(opaque, (std::set<int>{kBlack, kNavy, kLime, kMaroon, kAqua, kSilver}));
  // A fully clear row has no key, and operator[] then yields an empty set, which fails the
  // comparison: each of these rows needs at least one opaque pixel.
  for (int y = 0; y < 5; ++y) EXPECT_EQ(opaqueByRow[y], std::set<int>{kBlack}) << "row " << y;
  for (int y = 26; y < 32; ++y) EXPECT_EQ(opaqueByRow[y], std::set<int>{kSilver}) << "row " << y;

  // The word ends in an exclamation mark: its rightmost column reads dot, dot, dot, gap, dot.
  int last = -1;
  // With x in the outer loop, last ends as the rightmost column that has an opaque pixel in the
  // word's rows. It stays -1 when those rows are clear, which the assertion stops before last is
  // used as a coordinate.
  for (int x = 0; x < 32; ++x) {
    for (int y = 0; y < 5; ++y) {
      if (!image.clear(x, y)) last = x;
    }
  }
  ASSERT_GE(last, 0);
  const bool column[5] = {!image.clear(last, 0), !image.clear(last, 1), !image.clear(last, 2),
                          !image.clear(last, 3), !image.clear(last, 4)};
  EXPECT_TRUE(column[0] && column[1] && column[2] && !column[3] && column[4]);
  EXPECT_TRUE(image.clear(last - 1, 0) && image.clear(last - 1, 4)) << "a single column";
}

TEST(TankBitmaps, ShowTheSidesColoursAndMarkTheHighlightedForm) {
  for (const fs::path& name : tankBitmapNames()) {
    const std::u8string text = name.u8string();
    SCOPED_TRACE(name.string());
    // The side and the form are read from the letters in the file name. Both the name and the
    // literals are UTF-8 here, so the search does not depend on the system's code page.
    const bool green = text.find(u8"з") != std::u8string::npos;
    const bool highlighted = text.find(u8"вд") != std::u8string::npos;
    const Image tank = load(kAssets / name);
    ASSERT_EQ(tank.width, 30);
    const std::map<int, int> counts = colourCounts(tank, 0, 0, 29, 29);
    const auto count = [&](int colour) { return countOf(counts, colour); };
    const int greenish = count(kGreen) + count(kLime);
    const int reddish = count(kRed) + count(kMaroon);
    // Either shade counts for a side, as the split between dark and bright is left open. The own
    // side must cover more than 100 of the 900 pixels and the other side's shades must be absent.
    EXPECT_GT(green ? greenish : reddish, 100);
    EXPECT_EQ(green ? reddish : greenish, 0);
    EXPECT_EQ(tank.at(0, 0), highlighted ? kYellow : kWhite);
    if (highlighted) {
      EXPECT_GT(count(kYellow), 30 * 30 / 4) << "seen at a glance";
    }
    // The barrel leaves through the top edge for green and the bottom edge for red.
    const std::map<int, int> top = colourCounts(tank, 0, 0, 29, 0);
    const std::map<int, int> bottom = colourCounts(tank, 0, 29, 29, 29);
    const int background = highlighted ? kYellow : kWhite;
    const int barrelEdge = countOf(green ? top : bottom, background);
    const int rearEdge = countOf(green ? bottom : top, background);
    // The barrel is found by the background it hides: fewer background pixels remain on its edge
    // than on the rear one, yet some must remain, so it may not fill the edge.
    EXPECT_LT(barrelEdge, rearEdge);
    EXPECT_GT(barrelEdge, 0);
  }
  // Plain and highlighted pictures of a tank differ; tank pictures differ from each other.
  std::set<std::vector<int>> distinct;
  // The set keeps one copy of identical pixel lists, so any two equal pictures would bring the
  // size below 12.
  for (const fs::path& name : tankBitmapNames()) distinct.insert(load(kAssets / name).pixels);
  EXPECT_EQ(distinct.size(), 12u);
}

}  // namespace
