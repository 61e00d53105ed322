// Whatever lies in a tank bitmap's place during play, the real program reports it in its
// error box at once and goes on: the pop-up menu still opens, its memory stays bounded,
// and once the file is good again the next refresh draws the board right.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "game/new_game.h"
#include "game/orders.h"
#include "tests/e2e/support/e2e.h"
#include "tests/support/hostile_files.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using hostile::Kind;

const std::string kFile = "жуклонз1.bmp";  // the first file of every refresh with no selection
// Built from kFile, so it must stay below it: constants in one file are initialised from top to
// bottom.
const std::string kOpenError = "Cannot open file " + kFile;
const std::string kNotValid = "Bitmap image is not valid";
// Far above what the program needs, far below what an endless read or a decoded claim of
// 5000 x 5000 pixels took.
constexpr long kPeakGrowthKiB = 32 * 1024;

// The name is Cyrillic. Copying its bytes into a u8string makes the path read them as UTF-8,
// whatever the platform's narrow encoding is.
fs::path u8(const std::string& s) {
  return fs::path(std::u8string(s.begin(), s.end()));
}

// Reads from ASSETS_DIR rather than the running program's folder, so it still gives the intact
// picture after a test has spoilt the program's copy.
hostile::Bytes goodBitmap() {
  std::ifstream in(fs::path(ASSETS_DIR) / u8(kFile), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Damages one header field and leaves the rest of a good bitmap alone, so a rejection can be put
// down to that field. For example, withField(28, 0, 2) sets the two-byte bits-per-pixel field at
// offset 28 to zero.
hostile::Bytes withField(std::size_t at, std::uint32_t value, int size) {
  hostile::Bytes b = goodBitmap();
  hostile::put(b, at, value, size);
  return b;
}

// The first two bytes are the BMP signature, so a check of those alone lets the file through and
// the random header behind it gets parsed.
hostile::Bytes bmAndRandom() {
  hostile::Bytes b = hostile::randomBytes(2048, 4);
  b[0] = 'B';
  b[1] = 'M';
  return b;
}

// One thing to put in the bitmap's place and the error text it must cause. A null bytes means the
// good bitmap's content goes to plant. Because message is a reference, it has to name a string
// that outlives the tests, as the constants above do.
struct FaultCase {
  const char* name;
  Kind kind;
  hostile::Bytes (*bytes)();
  const std::string& message;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of a dump of the
// struct's bytes.
void PrintTo(const FaultCase& c, std::ostream* out) {
  *out << c.name;
}

class Fault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(Fault, IsReportedAndTheWindowGoesOn) {
  const FaultCase& c = GetParam();
  Program::Options options;
  if (c.kind == Kind::Unreadable && ::geteuid() == 0) {
    // Root reads any file: the program runs without the capabilities that allow it. Root
    // gets back at exec whatever is inheritable, and a container may hand them all down as
    // inheritable (systemd-nspawn does), so they leave that set as well as the bounding set.
    const std::string readOverride = "-dac_override,-dac_read_search";
    options.launcher = {"setpriv", "--inh-caps=" + readOverride, "--bounding-set=" + readOverride,
                        "--"};
  }
  const Program program(options);
  ASSERT_TRUE(program.started()) << program.why();
  Replay replay;
  ASSERT_TRUE(dealNewGame(program, replay));

  const fs::path file = program.folder() / u8(kFile);
  const hostile::Bytes good = goodBitmap();
  ASSERT_TRUE(hostile::plant(file, c.kind, c.bytes ? c.bytes() : good, 16 * 1024 * 1024));
  if (c.kind == Kind::Unreadable) {
    // What the program runs as really cannot read it, or the case tests nothing.
    std::vector<std::string> reader = options.launcher;
    reader.insert(reader.end(), {"head", "-c", "1", file.string()});
    ASSERT_NE(runTool(reader).exitCode, 0) << "the program's rights still read " << file;
  }
  const hostile::Memory before = hostile::memoryOf(std::to_string(program.pid()));
  ASSERT_TRUE(program.choose(PopupItem::Pass));
  game::PassTurn(replay.match);
  const std::optional<std::string> box = program.waitForMessageBox(kPatience);
  ASSERT_TRUE(box.has_value()) << "no error box";
  EXPECT_EQ(*box, c.message);
  const hostile::Memory after = hostile::memoryOf(std::to_string(program.pid()));
  std::cout << c.name << ": resident " << before.rssKiB << " KiB before, " << after.rssKiB
            << " KiB after, peak " << before.peakKiB << " -> " << after.peakKiB << " KiB\n";
  EXPECT_LT(after.peakKiB - before.peakKiB, kPeakGrowthKiB);
  program.moveTo(600, 470);
  ASSERT_TRUE(program.dismissMessageBox());

  EXPECT_TRUE(program.openPopupMenu()) << "the window takes no more commands";
  program.keys({"Escape"});
  ASSERT_TRUE(waitUntil([&] { return !program.hasPopupWindow(); }, kPatience));
  hostile::removeAny(file);
  ASSERT_TRUE(hostile::plant(file, Kind::Bytes, good));
  ASSERT_TRUE(program.choose(PopupItem::Pass));
  game::PassTurn(replay.match);
  EXPECT_EQ(waitForBoard(program, replay.match), 0) << replay.match;
  EXPECT_TRUE(program.messageBoxes().empty());

  ASSERT_TRUE(program.choose(PopupItem::Exit));
  expectExitCodeZero(program);
}

// What cannot be opened as a readable regular file expects kOpenError; what opens but holds no
// usable picture expects kNotValid. The names become test name suffixes, so they must be unique
// and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    InPlaceOfATankBitmap, Fault,
    ::testing::Values(
        FaultCase{"FifoWithNoWriter", Kind::Fifo, nullptr, kOpenError},
        FaultCase{"LinkToDevZero", Kind::LinkToDevZero, nullptr, kOpenError},
        FaultCase{"Rle1KBClaiming5000x5000", Kind::Bytes,
                  [] { return hostile::rleClaiming(5000, 5000); }, kNotValid},
        FaultCase{"LargerThanAnyPicture", Kind::LargerThanAnyPicture, nullptr, kNotValid},
        FaultCase{"Uncompressed60000x60000", Kind::Bytes,
                  [] { return hostile::bitmapHeader({.width = 60000, .height = 60000}, 0); },
                  kNotValid},
        FaultCase{"ZeroBitsAPixel", Kind::Bytes, [] { return withField(28, 0, 2); }, kNotValid},
        FaultCase{"HeightMinus2To31", Kind::Bytes, [] { return withField(22, 0x80000000u, 4); },
                  kNotValid},
        FaultCase{"HugeInfoSize", Kind::Bytes, [] { return withField(14, 0xFFFFFFF0u, 4); },
                  kNotValid},
        FaultCase{"Truncated", Kind::Bytes,
                  [] {
                    hostile::Bytes b = goodBitmap();
                    // Only the length changes: the header still announces the whole picture, so
                    // the data ends too early.
                    b.resize(b.size() / 2);
                    return b;
                  },
                  kNotValid},
        FaultCase{"Empty", Kind::Bytes, [] { return hostile::Bytes{}; }, kNotValid},
        FaultCase{"PngNamedBmp", Kind::Bytes, hostile::png, kNotValid},
        FaultCase{"RandomBytes", Kind::Bytes, [] { return hostile::randomBytes(2048, 3); },
                  kNotValid},
        FaultCase{"BMAndRandomBytes", Kind::Bytes, bmAndRandom, kNotValid},
        FaultCase{"Directory", Kind::Directory, nullptr, kOpenError},
        FaultCase{"Unreadable", Kind::Unreadable, nullptr, kOpenError},
        FaultCase{"DeletedMidGame", Kind::Missing, nullptr, kOpenError}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FaultSwap, APictureSwappedMidGameShowsAtTheNextRefresh) {
  const Program program;
  ASSERT_TRUE(program.started()) << program.why();
  Replay replay;
  ASSERT_TRUE(dealNewGame(program, replay));

  // Tank 1's plain picture becomes its highlighted one: the board then looks as if
  // tank 1 were selected.
  fs::copy_file(program.folder() / u8("жуклонз1вд.bmp"), program.folder() / u8(kFile),
                fs::copy_options::overwrite_existing);
  ASSERT_TRUE(program.choose(PopupItem::Pass));
  game::PassTurn(replay.match);
  // The selection is set on a copy because the program itself has none; replay.match keeps the
  // true state.
  game::MatchState looksLike = replay.match;
  looksLike.selectedTank = 1;
  EXPECT_EQ(waitForBoard(program, looksLike), 0) << replay.match;
  EXPECT_TRUE(program.messageBoxes().empty());

  ASSERT_TRUE(program.choose(PopupItem::Exit));
  expectExitCodeZero(program);
}

}  // namespace
}  // namespace e2e
