// Pictures: what loading reads and refuses, and how pictures and speed-button glyphs are drawn.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/widgets.h"

namespace vcl_test {
namespace {

const QRgb navy = qRgb(0, 0, 128);
const QRgb red = qRgb(255, 0, 0);
const QRgb lime = qRgb(0, 255, 0);
const QRgb yellow = qRgb(255, 255, 0);
const QRgb fuchsia = qRgb(255, 0, 255);
const QRgb teal = qRgb(0, 128, 128);

// Runs each test in a fresh working directory, as the game opens its bitmaps by bare name.
class PictureTest : public LayerTest {
 public:
  // previous_ has to be read before the change of directory, as TearDown needs the old one to go
  // back to.
  void SetUp() override {
    LayerTest::SetUp();
    ASSERT_TRUE(dir_.isValid());
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path().toStdString());
  }
  // Goes back before dir_ is destroyed with the fixture, which deletes the directory; otherwise
  // the process would be left in a directory that is gone.
  void TearDown() override {
    std::filesystem::current_path(previous_);
    LayerTest::TearDown();
  }

  // Opening for writing only truncates, so a second Write to a name leaves nothing of the first,
  // and the file is flushed and closed when `file` goes out of scope. A failed ASSERT_TRUE leaves
  // only Write, not the test that called it.
  static void Write(const std::string& name, const std::vector<unsigned char>& bytes) {
    QFile file(QString::fromStdString(name));  // Qt hands names to the file system as UTF-8
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  }

  enum Kind { OpenError, InvalidGraphic };
  struct RefusalCase {
    std::string name;
    Kind kind;
    std::string message;
  };

  // Loading the file fails with this error, and the picture loaded before stays.
  static void ExpectRefusedKeepingTheOldPicture(const RefusalCase& c) {
    vcl::TPicture picture;
    int changes = 0;
    picture.OnChange = [&] { ++changes; };
    const QImage old = Indexed16(2, 2, {yellow});
    // This first load counts one change, so a count of 1 at the end means that the refused load
    // did not call OnChange.
    picture.LoadFromBytes(BmpBytes(old));
    std::string message;
    Kind kind{};
    try {
      picture.LoadFromFile(c.name);
      // Reached only if nothing was thrown. An exception of another type is caught by neither
      // handler and fails the test through the test framework.
      ADD_FAILURE() << c.name << " loaded";
    } catch (const vcl::EFOpenError& e) {
      kind = OpenError;
      message = e.Message();
    } catch (const vcl::EInvalidGraphic& e) {
      kind = InvalidGraphic;
      message = e.Message();
    }
    EXPECT_EQ(kind, c.kind) << c.name;
    EXPECT_EQ(message, c.message) << c.name;
    // QImage's comparison also looks at the format, so both sides are brought to one format and
    // only size and pixels decide.
    EXPECT_TRUE(picture.Image().convertToFormat(QImage::Format_RGB32) ==
                old.convertToFormat(QImage::Format_RGB32))
        << c.name << " replaced the picture";
    EXPECT_EQ(changes, 1) << c.name;
  }

 private:
  QTemporaryDir dir_;
  std::filesystem::path previous_;
};

// White but for a navy stroke at x 15, y 10 to 19, and a red bottom-left pixel. The tests probe
// (15, 12) on the stroke and (0, 29) in the corner. The stroke looks the same upside down, so it
// is the corner that shows a wrong row order.
QImage Tank() {
  QImage image = Indexed16(30, 30, {qRgb(255, 255, 255), navy, red});
  for (int y = 10; y < 20; ++y) image.setPixel(15, y, 1);
  image.setPixel(0, 29, 2);
  return image;
}

// A run-length-compressed bitmap built byte by byte, as Qt cannot write one.
std::vector<unsigned char> RunLengthBitmap(int bitCount, int width, int height,
                                           const std::vector<QRgb>& colours,
                                           const std::vector<unsigned char>& runs) {
  std::vector<unsigned char> bytes;
  // Appends the lowest `size` bytes of the value, low byte first, so 'B' | 'M' << 8 comes out as
  // B, M.
  auto put = [&](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
  };
  // The pixel data follows the 14-byte file header, the 40-byte info header and four bytes per
  // colour: with three colours it starts at 66.
  const auto pixelsAt = static_cast<std::uint32_t>(14 + 40 + 4 * colours.size());
  put('B' | 'M' << 8, 2);
  put(pixelsAt + static_cast<std::uint32_t>(runs.size()), 4);
  put(0, 4);
  put(pixelsAt, 4);
  put(40, 4);
  put(static_cast<std::uint32_t>(width), 4);
  put(static_cast<std::uint32_t>(height), 4);
  put(1, 2);
  put(static_cast<std::uint32_t>(bitCount), 2);
  put(bitCount == 8 ? 1 : 2, 4);  // BI_RLE8 or BI_RLE4
  put(static_cast<std::uint32_t>(runs.size()), 4);
  put(2835, 4);
  put(2835, 4);
  put(static_cast<std::uint32_t>(colours.size()), 4);
  put(0, 4);
  // The mask clears qRgb's alpha, leaving the entry's fourth byte 0; low byte first gives blue,
  // green, red, so red is written as 00 00 FF 00.
  for (const QRgb c : colours) put(static_cast<std::uint32_t>(c) & 0xFFFFFFu, 4);
  bytes.insert(bytes.end(), runs.begin(), runs.end());
  return bytes;
}

// Both 4 x 2 with the same picture, bottom row first: a run, an end of line, then a literal
// stretch of indices and the end of the bitmap.
//   top:    lime   red  navy lime
//   bottom: red    red  lime lime     (RLE8)
//   bottom: red    lime red  lime     (RLE4, whose runs alternate two indices)
std::vector<unsigned char> Rle8() {
  // 02 01 is two pixels of index 1, and 00 00 ends the row. 00 03 announces three literal indices,
  // 02 01 00; the 00 after them pads the stretch to an even number of bytes and is not a pixel. 01
  // 02 then adds the last lime one.
  return RunLengthBitmap(8, 4, 2, {navy, red, lime},
                         {0x02, 0x01, 0x02, 0x02, 0x00, 0x00,              // bottom row
                          0x00, 0x03, 0x02, 0x01, 0x00, 0x00, 0x01, 0x02,  // top row
                          0x00, 0x01});
}
std::vector<unsigned char> Rle4() {
  // 04 12 is four pixels taking indices 1 and 2 in turn. 00 04 announces four literal pixels, two
  // to a byte: 21 02 gives 2, 1, 0, 2. Two bytes are even already, so no padding follows.
  return RunLengthBitmap(4, 4, 2, {navy, red, lime},
                         {0x04, 0x12, 0x00, 0x00,  // bottom row
                          0x00, 0x04, 0x21, 0x02,  // top row
                          0x00, 0x01});
}

TEST_F(PictureTest, LoadsRunLengthCompressedBitmaps) {
  const struct {
    const char* name;
    std::vector<unsigned char> bytes;
    QRgb bottom[4];
  } cases[] = {
      {"rle8.bmp", Rle8(), {red, red, lime, lime}},
      {"rle4.bmp", Rle4(), {red, lime, red, lime}},
  };
  const QRgb top[4] = {lime, red, navy, lime};
  for (const auto& c : cases) {
    Write(c.name, c.bytes);
    vcl::TPicture picture;
    ASSERT_NO_THROW(picture.LoadFromFile(c.name)) << c.name;
    ASSERT_EQ(picture.Width(), 4) << c.name;
    ASSERT_EQ(picture.Height(), 2) << c.name;
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(picture.Image().pixel(x, 0), top[x]) << c.name << " top, x " << x;
      EXPECT_EQ(picture.Image().pixel(x, 1), c.bottom[x]) << c.name << " bottom, x " << x;
    }
  }
}

TEST_F(PictureTest, LoadsFourBitBitmapsByCyrillicNames) {
  const std::vector<unsigned char> bytes = BmpBytes(Tank());
  ASSERT_EQ(bytes.at(28), 4) << "the fixture should be a 16-colour bitmap";
  Write("жуклонз1вд.bmp", bytes);
  Write("жуклонК1.BMP", bytes);

  for (const std::string name : {"жуклонз1вд.bmp", "жуклонК1.BMP"}) {
    vcl::TPicture picture;
    picture.LoadFromFile(name);
    EXPECT_EQ(picture.Width(), 30) << name;
    EXPECT_EQ(picture.Height(), 30) << name;
    EXPECT_EQ(picture.Image().pixel(15, 12), navy) << name;
    EXPECT_EQ(picture.Image().pixel(0, 29), red) << name;
  }
}

#if defined(_WIN32)
// Windows' file names match whatever the case of their letters, Cyrillic ones too, as Windows
// players expect of their bitmaps' names.
TEST_F(PictureTest, WindowsOnlyNamesMatchInEitherCase) {
  Write("жуклонк1.bmp", BmpBytes(Tank()));
  vcl::TPicture picture;
  EXPECT_NO_THROW(picture.LoadFromFile("ЖУКЛОНК1.BMP"));
  EXPECT_EQ(picture.Width(), 30);
  EXPECT_EQ(picture.Image().pixel(15, 12), navy);
}
#endif

TEST_F(PictureTest, FailedLoadsReportAndKeepTheOldPicture) {
  const std::vector<unsigned char> good = BmpBytes(Tank());
  std::filesystem::create_directory("каталог.bmp");
  Write("text.bmp", {'n', 'o', ' ', 'b', 'i', 't', 'm', 'a', 'p'});
  Write("cut-in-pixels.bmp", {good.begin(), good.end() - 100});
  Write("one-byte-short.bmp", {good.begin(), good.end() - 1});  // only the last row's padding
  const std::vector<unsigned char> rle8 = Rle8();
  const std::vector<unsigned char> rle4 = Rle4();
  Write("rle8-one-byte-short.bmp", {rle8.begin(), rle8.end() - 1});
  Write("rle4-one-byte-short.bmp", {rle4.begin(), rle4.end() - 1});
  Write("cut-in-header.bmp", {good.begin(), good.begin() + 30});
#if !defined(_WIN32)
  Write("жуклонк1.bmp", good);  // a lower-case к: not the name looked for below
#endif
  Write("picture.png", good);

  const RefusalCase cases[] = {
      {"жуклонз1.bmp", OpenError, "Cannot open file жуклонз1.bmp"},
#if !defined(_WIN32)
      {"жуклонК1.bmp", OpenError, "Cannot open file жуклонК1.bmp"},
#endif
      {"каталог.bmp", OpenError, "Cannot open file каталог.bmp"},
      {"text.bmp", InvalidGraphic, "Bitmap image is not valid"},
      {"cut-in-pixels.bmp", InvalidGraphic, "Bitmap image is not valid"},
      {"one-byte-short.bmp", InvalidGraphic, "Bitmap image is not valid"},
      {"rle8-one-byte-short.bmp", InvalidGraphic, "Bitmap image is not valid"},
      {"rle4-one-byte-short.bmp", InvalidGraphic, "Bitmap image is not valid"},
      {"cut-in-header.bmp", InvalidGraphic, "Bitmap image is not valid"},
      {"picture.png", InvalidGraphic, "Unknown picture file extension (.png)"},
  };
  for (const auto& c : cases) ExpectRefusedKeepingTheOldPicture(c);
}

constexpr auto kAtOnce = std::chrono::milliseconds(1000);

struct HostileCase {
  PictureTest::RefusalCase refusal;
  hostile::Kind kind;
  hostile::Bytes bytes;
};

// What a player can put in a tank bitmap's place: refused at once with the layer's
// messages, without blocking, without reading or allocating without bound.
void ExpectRefusedAtOnce(const std::vector<HostileCase>& cases) {
  for (const auto& c : cases) {
    ASSERT_TRUE(hostile::plant(c.refusal.name, c.kind, c.bytes, vcl::kMaxBitmapFileBytes))
        << c.refusal.name;
    const hostile::WhileLoading during(c.refusal.name, c.kind);
    ASSERT_TRUE(during.ready()) << c.refusal.name;
    const auto started = std::chrono::steady_clock::now();
    PictureTest::ExpectRefusedKeepingTheOldPicture(c.refusal);
    EXPECT_LT(std::chrono::steady_clock::now() - started, kAtOnce) << c.refusal.name;
  }
}

TEST_F(PictureTest, HostileFilesAreRefusedAtOnce) {
  using hostile::Kind;
  const std::int32_t side = vcl::kMaxBitmapSide;
  ExpectRefusedAtOnce({
      {{"huge.bmp", InvalidGraphic, "Bitmap image is not valid"},
       Kind::LargerThanAnyPicture,
       hostile::plainBitmap(30, 30)},
      {{"4gib.bmp", InvalidGraphic, "Bitmap image is not valid"},
       Kind::BeyondFourGiB,
       hostile::plainBitmap(30, 30)},
      {{"rle5000.bmp", InvalidGraphic, "Bitmap image is not valid"},
       Kind::Bytes,
       hostile::rleClaiming(5000, 5000)},
      {{"rle-wide.bmp", InvalidGraphic, "Bitmap image is not valid"},
       Kind::Bytes,
       hostile::rleClaiming(side + 1, 1)},
      {{"rle-high.bmp", InvalidGraphic, "Bitmap image is not valid"},
       Kind::Bytes,
       hostile::rleClaiming(1, -(side + 1))},
      {{"wide.bmp", InvalidGraphic, "Bitmap image is not valid"},
       Kind::Bytes,
       hostile::plainBitmap(side + 1, 1)},
      {{"60000.bmp", InvalidGraphic, "Bitmap image is not valid"},
       Kind::Bytes,
       hostile::bitmapHeader({.width = 60000, .height = 60000}, 0)},
      {{"0bpp.bmp", InvalidGraphic, "Bitmap image is not valid"},
       Kind::Bytes,
       [] {
         hostile::Bytes b = hostile::plainBitmap(30, 30);
         hostile::put(b, 28, 0, 2);
         return b;
       }()},
      {{"min-height.bmp", InvalidGraphic, "Bitmap image is not valid"},
       Kind::Bytes,
       [] {
         hostile::Bytes b = hostile::plainBitmap(30, 30);
         hostile::put(b, 22, 0x80000000u, 4);
         return b;
       }()},
      {{"info-size.bmp", InvalidGraphic, "Bitmap image is not valid"},
       Kind::Bytes,
       [] {
         hostile::Bytes b = hostile::plainBitmap(30, 30);
         hostile::put(b, 14, 0xFFFFFFF0u, 4);
         return b;
       }()},
      {{"empty.bmp", InvalidGraphic, "Bitmap image is not valid"}, Kind::Bytes, {}},
      {{"png.bmp", InvalidGraphic, "Bitmap image is not valid"}, Kind::Bytes, hostile::png()},
      {{"random.bmp", InvalidGraphic, "Bitmap image is not valid"},
       Kind::Bytes,
       hostile::randomBytes(1024, 1)},
      {{"bm-random.bmp", InvalidGraphic, "Bitmap image is not valid"},
       Kind::Bytes,
       [] {
         hostile::Bytes b = hostile::randomBytes(1024, 2);
         b[0] = 'B';
         b[1] = 'M';
         return b;
       }()},
  });
}

#if defined(_WIN32)
// Another program's handle that shares nothing keeps the file from opening; once it is
// closed, the file loads.
TEST_F(PictureTest, WindowsOnlyFilesHeldWithoutSharingAreRefusedAtOnce) {
  ExpectRefusedAtOnce({
      {{"held.bmp", OpenError, "Cannot open file held.bmp"},
       hostile::Kind::HeldWithoutSharing,
       hostile::plainBitmap(30, 30)},
      {{"держит.bmp", OpenError, "Cannot open file держит.bmp"},
       hostile::Kind::HeldWithoutSharing,
       hostile::plainBitmap(30, 30)},
  });
  vcl::TPicture picture;
  EXPECT_NO_THROW(picture.LoadFromFile("held.bmp"));
  EXPECT_EQ(picture.Width(), 30);
}
#else
TEST_F(PictureTest, LinuxOnlyPipesDevicesAndUnreadableFilesAreRefusedAtOnce) {
  using hostile::Kind;
  ExpectRefusedAtOnce({
      {{"pipe.bmp", OpenError, "Cannot open file pipe.bmp"}, Kind::Fifo, {}},
      {{"zero.bmp", OpenError, "Cannot open file zero.bmp"}, Kind::LinkToDevZero, {}},
      {{"unreadable.bmp", OpenError, "Cannot open file unreadable.bmp"},
       Kind::Unreadable,
       hostile::plainBitmap(30, 30)},
  });
}
#endif

// The bounds are where they say: the largest pictures and files still load.
TEST_F(PictureTest, PicturesUpToTheBoundsLoad) {
  const std::int32_t side = vcl::kMaxBitmapSide;
  hostile::Bytes paddedToTheBound = hostile::plainBitmap(30, 30);
  // Zeros after the pixels bring the file to exactly the size limit; the header still describes 30
  // x 30.
  paddedToTheBound.resize(vcl::kMaxBitmapFileBytes, 0);
  const struct {
    const char* name;
    hostile::Bytes bytes;
    int width, height;
  } cases[] = {
      {"wide.bmp", hostile::plainBitmap(side, 1), side, 1},
      {"high.bmp", hostile::plainBitmap(1, -side), 1, side},
      {"rle.bmp", hostile::rleClaiming(side, side), side, side},
      {"padded.bmp", paddedToTheBound, 30, 30},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(hostile::plant(c.name, hostile::Kind::Bytes, c.bytes)) << c.name;
    vcl::TPicture picture;
    EXPECT_NO_THROW(picture.LoadFromFile(c.name)) << c.name;
    EXPECT_EQ(picture.Width(), c.width) << c.name;
    EXPECT_EQ(picture.Height(), c.height) << c.name;
  }
}

TEST_F(PictureTest, EveryLoadShowsTheFileAsItIsNow) {
  QImage changed = Tank();
  // One pixel differs, navy turned to red, so both versions of the file have the same name and
  // dimensions and only the content tells them apart.
  changed.setPixel(15, 12, 2);
  const std::vector<unsigned char> bytes = BmpBytes(Tank());
  vcl::TPicture picture;
  int changes = 0;
  picture.OnChange = [&] { ++changes; };
  const auto centre = [&] { return picture.Image().pixel(15, 12); };

  Write("t.bmp", bytes);
  picture.LoadFromFile("t.bmp");
  // Loading an unchanged file again still counts as a change: three loads make the 3 checked
  // below.
  picture.LoadFromFile("t.bmp");
  EXPECT_EQ(centre(), navy);
  Write("t.bmp", BmpBytes(changed));
  picture.LoadFromFile("t.bmp");
  EXPECT_EQ(centre(), red);
  EXPECT_EQ(changes, 3);

  // Broken or gone after a good load: the error every time, the last good picture kept.
  Write("t.bmp", {bytes.begin(), bytes.end() - 100});
  EXPECT_THROW(picture.LoadFromFile("t.bmp"), vcl::EInvalidGraphic);
  EXPECT_THROW(picture.LoadFromFile("t.bmp"), vcl::EInvalidGraphic);
  std::filesystem::remove("t.bmp");
  EXPECT_THROW(picture.LoadFromFile("t.bmp"), vcl::EFOpenError);
  EXPECT_EQ(centre(), red);
  Write("t.bmp", bytes);
  picture.LoadFromFile("t.bmp");
  EXPECT_EQ(centre(), navy);
  EXPECT_EQ(changes, 4);

  // Built-in bytes in between: the same file afterwards is shown again.
  picture.LoadFromBytes(BmpBytes(changed));
  // The file is the same as at its last load, but the picture now holds the other bytes, so
  // skipping the load as needless would leave red at the centre.
  picture.LoadFromFile("t.bmp");
  EXPECT_EQ(centre(), navy);
}

class DrawingTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    form = ShownForm(100, 100);
    form->SetColorBtnFace();
    background = form->client()->palette().color(QPalette::Window).rgb();
  }
  // Coordinates are those of the form's client area: with a control at (10, 10), At(12, 11) is the
  // control's pixel (2, 1).
  QRgb At(int x, int y) { return PixelOf(form->client(), QPoint(x, y)); }

  vcl::TForm* form = nullptr;
  QRgb background = 0;
};

TEST_F(DrawingTest, TransparentPicturesLeaveOutTheBottomLeftColour) {
  // Entries 1 and 2 are both red. The bottom-left pixel uses 1 and (3, 0) uses 2, so (3, 0) drops
  // out only if colours are compared.
  QImage board = Indexed16(4, 4, {navy, red, red});  // the colour, not its index, counts
  board.setPixel(0, 3, 1);                           // bottom left
  board.setPixel(2, 1, 1);
  board.setPixel(3, 0, 2);
  auto* image = new vcl::TImage(form);
  image->SetBounds(10, 10, 20, 20);
  image->Picture()->LoadFromBytes(BmpBytes(board));

  EXPECT_EQ(At(12, 11), red);
  EXPECT_EQ(At(10, 13), red);
  EXPECT_EQ(At(11, 11), navy);
  EXPECT_EQ(At(15, 15), background);  // beyond the picture, unstretched
  image->SetTransparent(true);
  EXPECT_EQ(At(12, 11), background);
  EXPECT_EQ(At(10, 13), background);
  EXPECT_EQ(At(13, 10), background);
  EXPECT_EQ(At(11, 11), navy);
}

// A picture as large as the board, drawn on screen, repainted in parts and grabbed: all of it
// as it is, on this thread alone (Qt draws a large one by a pool of threads unless it is
// given a row at a time).
TEST_F(DrawingTest, LargePicturesAreDrawnWithoutThreads) {
  vcl::TForm* big = ShownForm(460, 460);
  big->SetColorBtnFace();
  QImage board = Indexed16(450, 450, {navy, red, lime});
  for (int y = 0; y < 450; ++y) {
    for (int x = 0; x < 450; ++x) board.setPixel(x, y, (x / 7 + y / 5) % 3);
  }
  board.setPixel(0, 449, 1);  // bottom left: red is left out
  const int threads = hostile::threadsOfThisProcess();
  auto* image = new vcl::TImage(big);
  image->SetBounds(0, 0, 450, 450);
  image->SetTransparent(true);
  image->Picture()->LoadFromBytes(BmpBytes(board));
  ASSERT_TRUE(FlushPaints(big->client()));
  image->widget()->repaint(QRegion(10, 20, 30, 40) + QRegion(300, 25, 20, 400));
  const QImage shot = image->widget()->grab().toImage();
  EXPECT_LE(hostile::threadsOfThisProcess(),
            threads);  // a pool's idle threads may end meanwhile, none may start

  const QRgb face = big->client()->palette().color(QPalette::Window).rgb();
  int wrong = 0;
  for (int y = 0; y < 450; ++y) {
    for (int x = 0; x < 450; ++x) {
      const QRgb colour = board.pixel(x, y);
      wrong += shot.pixel(x, y) != (colour == red ? face : colour);
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(DrawingTest, StretchedPicturesFillTheControl) {
  QImage arrows = Indexed16(2, 2, {navy, red, lime, yellow});
  arrows.setPixel(1, 0, 1);
  arrows.setPixel(0, 1, 2);
  arrows.setPixel(1, 1, 3);
  auto* image = new vcl::TImage(form);
  image->SetBounds(10, 10, 8, 8);
  image->SetStretch(true);
  image->Picture()->LoadFromBytes(BmpBytes(arrows));

  // Each picture pixel covers 4 x 4 of the 8 x 8 control. (16, 11) is the control's (6, 1), which
  // falls to picture pixel (1, 0), red; (17, 17) is its last pixel, so the picture reaches the far
  // corner.
  EXPECT_EQ(At(11, 11), navy);
  EXPECT_EQ(At(16, 11), red);
  EXPECT_EQ(At(11, 16), lime);
  EXPECT_EQ(At(17, 17), yellow);
}

// Glyph strip of four 16 x 16 images, each a solid colour, on a 30 x 30 button: the middle of
// the button shows the image for the state. Fuchsia, the bottom-left colour, is left out.
TEST_F(DrawingTest, SpeedButtonShowsTheGlyphOfItsState) {
  // The images stand in the order normal, disabled, pressed, and a fourth, teal, that no check
  // below looks for.
  QImage strip = Indexed16(64, 16, {lime, red, navy, teal, fuchsia});
  for (int i = 0; i < 4; ++i) {
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) strip.setPixel(16 * i + x, y, static_cast<uint>(i));
    }
  }
  for (int y = 0; y < 16; ++y) strip.setPixel(0, y, 4);  // normal image: a fuchsia left edge
  auto* button = new vcl::TSpeedButton(form);
  button->SetBounds(10, 10, 30, 30);
  button->SetNumGlyphs(4);
  button->Glyph()->LoadFromBytes(BmpBytes(strip));
  QWidget* widget = button->widget();
  const QRgb face = widget->palette().color(QPalette::Button).rgb();
  auto middle = [&] { return PixelOf(widget, QPoint(15, 15)); };

  EXPECT_EQ(middle(), lime);
  // The 16-pixel glyph is centred on 30 pixels, so it starts at (30 - 16) / 2 = 7: column 7 is its
  // first, fuchsia, and column 8 the first lime one.
  EXPECT_EQ(PixelOf(widget, QPoint(7, 15)), face);  // the glyph's fuchsia edge is not drawn
  EXPECT_EQ(PixelOf(widget, QPoint(8, 15)), lime);
  QTest::mousePress(widget, Qt::LeftButton);
  EXPECT_EQ(middle(), navy);
  QTest::mouseRelease(widget, Qt::LeftButton);
  EXPECT_EQ(middle(), lime);
  button->SetEnabled(false);
  EXPECT_EQ(middle(), red);
}

}  // namespace
}  // namespace vcl_test
