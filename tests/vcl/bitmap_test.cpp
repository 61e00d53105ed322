// The bitmap format: which BMP bytes decode and which are refused before Qt sees them, and
// the bitmap images inside ICO files.
#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <algorithm>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/widgets.h"
#include "vcl/bitmap.h"

namespace vcl_test {
namespace {

class BitmapTest : public LayerTest {};

// The bytes at the very end of a readable page, an unreadable page after them: a read past
// their end faults instead of passing unseen.
class AtPageEnd {
 public:
  explicit AtPageEnd(const hostile::Bytes& bytes) {
#if defined(_WIN32)
    SYSTEM_INFO system{};
    ::GetSystemInfo(&system);
    const auto page = static_cast<std::size_t>(system.dwPageSize);
#else
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
#endif
    const std::size_t readable = std::max<std::size_t>(1, (bytes.size() + page - 1) / page) * page;
    length_ = readable + page;
#if defined(_WIN32)
    base_ = static_cast<unsigned char*>(
        ::VirtualAlloc(nullptr, length_, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (base_ == nullptr) throw std::runtime_error("VirtualAlloc failed");
    DWORD previous = 0;
    if (!::VirtualProtect(base_ + readable, page, PAGE_NOACCESS, &previous)) {
      ::VirtualFree(base_, 0, MEM_RELEASE);
      throw std::runtime_error("VirtualProtect failed");
    }
#else
    void* mapped =
        ::mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::runtime_error("mmap failed");
    base_ = static_cast<unsigned char*>(mapped);
    if (::mprotect(base_ + readable, page, PROT_NONE) != 0) {
      ::munmap(base_, length_);
      throw std::runtime_error("mprotect failed");
    }
#endif
    unsigned char* start = base_ + readable - bytes.size();
    std::copy(bytes.begin(), bytes.end(), start);
    bytes_ = {start, bytes.size()};
  }
  ~AtPageEnd() {
#if defined(_WIN32)
    ::VirtualFree(base_, 0, MEM_RELEASE);
#else
    ::munmap(base_, length_);
#endif
  }
  AtPageEnd(const AtPageEnd&) = delete;
  AtPageEnd& operator=(const AtPageEnd&) = delete;
  std::span<const unsigned char> bytes() const { return bytes_; }

 private:
  unsigned char* base_ = nullptr;
  std::size_t length_ = 0;
  std::span<const unsigned char> bytes_;
};

// Decoded straight from bytes: the headers' promises are checked against what is there.
TEST_F(BitmapTest, DecodesCompleteBitmapsUpToTheBoundsAndRefusesTheRest) {
  const std::int32_t side = vcl::kMaxBitmapSide;
  const hostile::Bytes plain = hostile::plainBitmap(30, 30);
  const auto changed = [](hostile::Bytes b, std::size_t at, std::uint32_t value, int size) {
    hostile::put(b, at, value, size);
    return b;
  };
  // An OS/2 header (12 bytes) claiming a side past the bound.
  hostile::Bytes os2 = {'B', 'M'};
  hostile::put(os2, 10, 26, 4);
  hostile::put(os2, 14, 12, 4);
  hostile::put(os2, 18, static_cast<std::uint32_t>(side + 1), 2);
  hostile::put(os2, 20, 1, 2);
  hostile::put(os2, 22, 1, 2);
  hostile::put(os2, 24, 24, 2);
  os2.insert(os2.end(), 64, 0);  // not resize: GCC 16 warns of a write past the end
  const struct {
    const char* what;
    hostile::Bytes bytes;
    int width, height;  // 0: refused
  } cases[] = {
      {"a plain picture", plain, 30, 30},
      {"its last byte missing", {plain.begin(), plain.end() - 1}, 0, 0},
      {"as wide as the bound", hostile::plainBitmap(side, 1), side, 1},
      {"one wider", hostile::plainBitmap(side + 1, 1), 0, 0},
      {"top-down, as high as the bound", hostile::plainBitmap(1, -side), 1, side},
      {"run-length encoded, as large as the bound", hostile::rleClaiming(side, side), side, side},
      {"run-length encoded, one higher", hostile::rleClaiming(1, side + 1), 0, 0},
      {"run-length data longer than the file", changed(hostile::rleClaiming(30, 30), 34, 2000, 4),
       0, 0},
      {"an information header of 20 bytes", changed(plain, 14, 20, 4), 0, 0},
      {"an information header past the end", changed(plain, 14, 0xFFFFFFF0u, 4), 0, 0},
      // 14 + its size wraps a 32-bit size_t: the header seemed to fit a file cut inside it.
      {"an information header past 32 bits, in a file cut in it",
       [&] {
         hostile::Bytes b = changed(plain, 14, 0xFFFFFFFFu, 4);
         b.resize(30);
         return b;
       }(),
       0, 0},
      {"pixels said to start past the end", changed(plain, 10, 0xFFFFFFF0u, 4), 0, 0},
      {"an OS/2 header past the bound", os2, 0, 0},
      {"the signature alone", {'B', 'M'}, 0, 0},
      {"a PNG", hostile::png(), 0, 0},
  };
  for (const auto& c : cases) {
    const AtPageEnd bytes(c.bytes);
    if (c.width == 0) {
      EXPECT_THROW(vcl::DecodeBitmap(bytes.bytes()), vcl::EInvalidGraphic) << c.what;
      continue;
    }
    QImage image;
    EXPECT_NO_THROW(image = vcl::DecodeBitmap(bytes.bytes())) << c.what;
    EXPECT_EQ(image.width(), c.width) << c.what;
    EXPECT_EQ(image.height(), c.height) << c.what;
  }
}

// A 32 x 32 icon of one 16-colour bitmap with two diagonals; its mask leaves out the top-left
// 8 x 8 corner. The directory is at 0, its one entry at 6, the bitmap's header at 22.
std::vector<unsigned char> DiagonalsIcon() {
  QImage colours = Indexed16(32, 32, {qRgb(0, 0, 128), qRgb(255, 0, 0), qRgb(0, 255, 0)});
  for (int i = 0; i < 32; ++i) {
    colours.setPixel(i, i, 1);
    colours.setPixel(31 - i, i, 2);
  }
  const std::vector<unsigned char> bmp = BmpBytes(colours);
  std::vector<unsigned char> dib(bmp.begin() + 14, bmp.end());
  dib[8] = 64;                          // the height counts the mask too
  for (int row = 0; row < 32; ++row) {  // bottom-up; the top-left 8 x 8 corner is masked out
    const bool top = row >= 24;
    dib.insert(dib.end(), {static_cast<unsigned char>(top ? 0xff : 0), 0, 0, 0});
  }
  std::vector<unsigned char> ico = {0, 0, 1, 0, 1, 0, 32, 32, 16, 0, 1, 0, 4, 0};
  const auto put32 = [&](std::size_t v) {
    for (int i = 0; i < 4; ++i) ico.push_back(static_cast<unsigned char>(v >> (8 * i)));
  };
  put32(dib.size());
  put32(22);
  ico.insert(ico.end(), dib.begin(), dib.end());
  return ico;
}

// The layer reads the icon's bitmap and mask itself; it must show what Qt's own ICO reader does.
TEST_F(BitmapTest, SetIconShowsAnIcoFileAsQtReadsIt) {
  const std::vector<unsigned char> ico = DiagonalsIcon();

  const QImage expected = QImage::fromData(ico.data(), static_cast<int>(ico.size()), "ICO")
                              .convertToFormat(QImage::Format_ARGB32);
  ASSERT_FALSE(expected.isNull()) << "Qt's ICO reader is missing";
  ASSERT_EQ(qAlpha(expected.pixel(3, 3)), 0);
  app->SetIcon(ico);
  const QImage shown =
      QApplication::windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
  EXPECT_TRUE(shown == expected);
}

// Anything but a directory that points at one whole, plain bitmap gives no image, never a
// read past the bytes.
TEST_F(BitmapTest, IcoBytesOtherThanOneWholePlainBitmapGiveNoImage) {
  const std::vector<unsigned char> ico = DiagonalsIcon();
  ASSERT_EQ(vcl::IconImage(ico).size(), QSize(32, 32));
  const auto changed = [&](std::size_t at, std::uint32_t value, int size) {
    hostile::Bytes b = ico;
    hostile::put(b, at, value, size);
    return b;
  };
  const auto size = static_cast<std::uint32_t>(ico.size());
  const struct {
    const char* what;
    hostile::Bytes bytes;
  } cases[] = {
      {"nothing", {}},
      {"the directory alone", {ico.begin(), ico.begin() + 22}},
      {"a cursor", changed(2, 2, 2)},
      {"no images", changed(4, 0, 2)},
      {"an image starting past the end", changed(18, size, 4)},
      {"an image longer than the file", changed(14, size, 4)},
      {"a PNG image", changed(22, 0x474e5089u, 4)},
      {"a compressed bitmap", changed(38, 2, 4)},
      {"no width", changed(26, 0, 4)},
      {"taller than 256", changed(30, 2 * 257, 4)},
      {"no bits a pixel", changed(36, 0, 2)},
      {"the mask cut short",
       [&] {
         hostile::Bytes b = changed(14, size - 22 - 1, 4);
         b.pop_back();
         return b;
       }()},
  };
  for (const auto& c : cases) {
    const AtPageEnd bytes(c.bytes);
    EXPECT_TRUE(vcl::IconImage(bytes.bytes()).isNull()) << c.what;
  }
}

}  // namespace
}  // namespace vcl_test
