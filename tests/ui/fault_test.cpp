// Whatever lies in a tank bitmap's place, the window reports it at once and goes on:
// the match stands, the pop-up menu still opens, memory stays bounded, and once the file
// is good again the next refresh puts every picture right.
#include <QContextMenuEvent>
#include <QMenu>
#include <chrono>
#include <functional>
#include <optional>

#include "tests/support/widgets.h"

namespace {

using hostile::Kind;
using ui_test::fileImage;
using ui_test::shown;
using ui_test::WindowTest;

// The text names tank 1's plain bitmap, the file the tests spoil, so a refresh that stopped at
// another tank's file would not match.
const std::string kOpenError = "Cannot open file жуклонз1.bmp";
const std::string kNotValid = "Bitmap image is not valid";

// Starts from a plain 30 x 30 bitmap and overwrites size bytes at offset at, so one header field
// is wrong and the rest stays as it was.
hostile::Bytes withField(std::size_t at, std::uint32_t value, int size) {
  hostile::Bytes b = hostile::plainBitmap(30, 30);
  hostile::put(b, at, value, size);
  return b;
}

// A row of the fault table. The message is held by reference, so it must name a string that
// outlives the table, as the two constants above do.
struct Fault {
  const char* what;
  Kind kind;
  hostile::Bytes bytes;
  const std::string& message;
};

std::vector<Fault> faults(const hostile::Bytes& good) {
  hostile::Bytes bmRandom = hostile::randomBytes(2048, 7);
  // With the signature in place, the file can no longer be refused for its first two bytes; the
  // random header behind them has to be caught.
  bmRandom[0] = 'B';
  bmRandom[1] = 'M';
  // In a BMP header, offset 14 holds the info header's size, 22 the height and 28 the bits a
  // pixel. A height of 0x80000000 reads as -2^31, which has no positive counterpart in 32 bits.
  // Rows whose bytes can be read but make no picture expect kNotValid; rows where no file can be
  // opened expect kOpenError.
  return {
      {"1 KB of RLE claiming 5000 x 5000", Kind::Bytes, hostile::rleClaiming(5000, 5000),
       kNotValid},
      {"a file over the size bound", Kind::LargerThanAnyPicture, good, kNotValid},
      {"60000 x 60000 uncompressed", Kind::Bytes,
       hostile::bitmapHeader({.width = 60000, .height = 60000}, 0), kNotValid},
      {"0 bits a pixel", Kind::Bytes, withField(28, 0, 2), kNotValid},
      {"height -2^31", Kind::Bytes, withField(22, 0x80000000u, 4), kNotValid},
      {"a huge info size", Kind::Bytes, withField(14, 0xFFFFFFF0u, 4), kNotValid},
      {"truncated", Kind::Bytes, {good.begin(), good.begin() + good.size() / 2}, kNotValid},
      {"empty", Kind::Bytes, {}, kNotValid},
      {"a PNG", Kind::Bytes, hostile::png(), kNotValid},
      {"random bytes", Kind::Bytes, hostile::randomBytes(2048, 6), kNotValid},
      {"\"BM\" and random bytes", Kind::Bytes, bmRandom, kNotValid},
      {"a directory", Kind::Directory, {}, kOpenError},
      {"deleted", Kind::Missing, {}, kOpenError},
#if defined(_WIN32)
      {"held open by another program, sharing nothing", Kind::HeldWithoutSharing, good, kOpenError},
#endif
  };
}

#if !defined(_WIN32)
// What only Linux can put there.
std::vector<Fault> linuxOnlyFaults(const hostile::Bytes& good) {
  // Opening a pipe for reading normally waits for a writer, and /dev/zero never ends, so these
  // rows lean on the time and memory limits as well as on the message.
  return {
      {"a pipe with no writer", Kind::Fifo, {}, kOpenError},
      {"a link to /dev/zero", Kind::LinkToDevZero, {}, kOpenError},
      {"unreadable", Kind::Unreadable, good, kOpenError},
  };
}
#endif

class FaultTest : public WindowTest {
 protected:
  // A right-click on the window's background opens the pop-up menu; it is closed again.
  bool popupMenuOpens() {
    QWidget* client = form->client();
    // A point below all the controls: the board ends at y = 450 and the client area at 527.
    const QPoint at(560, 480);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, client->mapToGlobal(at));
    QApplication::sendEvent(client, &event);
    QMenu* menu = form->PopupMenu1->menu();
    const bool opened = QTest::qWaitFor([&] { return menu->isVisible(); }, 2000);
    menu->close();
    // The menu has been told to close whether or not it opened, so a failure here does not leave
    // it up for the next fault.
    return opened && QTest::qWaitFor([&] { return !menu->isVisible(); }, 2000);
  }

  // Each fault of the table in turn in the first tank's file, then the good file again.
  void eachIsReportedAndTheWindowGoesOn(
      const std::function<std::vector<Fault>(const hostile::Bytes&)>& table);

  void expectEveryPictureRight() {
    for (int n = 1; n <= 6; ++n) {
      const bool selected = form->match.selectedTank == n;
      // The name table holds the plain pictures first and the selected ones six places on: tank 2
      // is entry 1, or entry 7 while selected. The names are relative, so the working directory
      // must still be the scratch folder.
      EXPECT_EQ(shown(form->tankImage(n)),
                fileImage(ui_test::kTankFiles[n - 1 + (selected ? 6 : 0)]))
          << "tank " << n;
      // Board cells are 30 pixels wide: tank 2, dealt to column 7 and row 13, stands at 210, 390.
      EXPECT_EQ(form->tankImage(n)->Left(), 30 * form->match.tank(n).column) << "tank " << n;
      EXPECT_EQ(form->tankImage(n)->Top(), 30 * form->match.tank(n).row) << "tank " << n;
    }
  }
};

void FaultTest::eachIsReportedAndTheWindowGoesOn(
    const std::function<std::vector<Fault>(const hostile::Bytes&)>& table) {
  // Declared before the scope that works in it, so the old working directory is restored before
  // the folder is removed.
  ui_test::ScratchDir dir;
  ui_test::copyTankBitmaps(dir.path());
  ui_test::InDirectory inside(dir.path());
  const auto file = dir.path() / ui_test::u8path("жуклонз1.bmp");
  // Closed at once: Windows deletes no file that is open.
  const hostile::Bytes good = [&] {
    std::ifstream in(file, std::ios::binary);
    return hostile::Bytes((std::istreambuf_iterator<char>(in)), {});
  }();
  // A failed read would give no bytes, and the truncated row would then be the same as the empty
  // one.
  ASSERT_GT(good.size(), 100u);
  dealPinnedGame();
  waitForStatus();

  for (const Fault& f : table(good)) {
    SCOPED_TRACE(f.what);
    ASSERT_TRUE(hostile::plant(file, f.kind, f.bytes, vcl::kMaxBitmapFileBytes));
    forgetBoxes();
    // Taken before the order, to show afterwards that the old picture stayed and the turn still
    // passed.
    const QImage before = shown(form->Image2);
    const game::MatchState match = form->match;
    const hostile::Memory memoryBefore = hostile::memoryOf();
    {
      // The block ends this object's hold on the file before the file is removed below.
      const hostile::WhileLoading during(file, f.kind);
      ASSERT_TRUE(during.ready());
      const auto started = std::chrono::steady_clock::now();
      form->N8->Click();  // "ХОД!": the pass stands, its refresh fails at the first file
      EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1000));
    }
    // Comparing the whole list also catches a second box for the same refresh.
    EXPECT_EQ(errors(), std::vector<std::string>{f.message});
    // The sides are numbered 0 and 1, so 1 - side is the other one.
    EXPECT_EQ(form->match.sideToMove, 1 - match.sideToMove);
    EXPECT_EQ(shown(form->Image2), before);
    // Far less than the hundreds of megabytes a decoded claim or an endless read would take.
    const hostile::Memory memoryAfter = hostile::memoryOf();
    // The limit is 32 MiB. A 5000 x 5000 picture at four bytes a pixel would take about 95 MiB.
    EXPECT_LT(memoryAfter.peakKiB - memoryBefore.peakKiB, 32 * 1024);
    EXPECT_TRUE(popupMenuOpens());

    // What lies there may be a directory, pipe or link, so it goes first; writing through a link
    // would not put a file in its place.
    hostile::removeAny(file);
    ASSERT_TRUE(hostile::plant(file, Kind::Bytes, good));
    forgetBoxes();
    // A second pass gives the turn back, so each fault starts with the same side to move.
    form->N8->Click();
    EXPECT_TRUE(errors().empty());
    expectEveryPictureRight();
  }
}

TEST_F(FaultTest, EachHostileFileIsReportedAndTheWindowGoesOn) {
  eachIsReportedAndTheWindowGoesOn(faults);
}

#if !defined(_WIN32)
TEST_F(FaultTest, LinuxOnlyPipesDevicesAndUnreadableFilesAreReportedAndTheWindowGoesOn) {
  eachIsReportedAndTheWindowGoesOn(linuxOnlyFaults);
}
#endif

TEST_F(FaultTest, APictureSwappedDuringPlayShowsAtTheNextRefresh) {
  ui_test::ScratchDir dir;
  ui_test::copyTankBitmaps(dir.path());
  ui_test::InDirectory inside(dir.path());
  dealPinnedGame();
  waitForStatus();
  const auto plain = dir.path() / ui_test::u8path("жуклонз1.bmp");
  const auto other = dir.path() / ui_test::u8path("жуклонК2вд.bmp");
  const game::MatchState match = form->match;

  // The name stays the same and only the contents change, so a picture remembered by file name
  // would show up here as the old one.
  std::filesystem::copy_file(other, plain, std::filesystem::copy_options::overwrite_existing);
  form->N8->Click();
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(shown(form->Image2), fileImage("жуклонК2вд.bmp"));
  // Only the tanks are compared, since the pass itself changes the side to move.
  EXPECT_EQ(form->match.tanks, match.tanks);
}

}  // namespace
