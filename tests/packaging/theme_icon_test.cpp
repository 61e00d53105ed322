// The theme icons are the game's pixel art enlarged by whole factors: every pixel of the
// source becomes a square of one colour, and nothing is blurred or shifted.
#include <gtest/gtest.h>

#include <QImage>
#include <string>

namespace {

QImage load(const std::string& path) {
  return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_ARGB32);
}

QImage themeIcon(int size) {
  return load(ICON_DIR "/" + std::to_string(size) + ".png");
}

// Pixels of `icon` that are not `source` enlarged `factor` times with `offset`
// transparent pixels around it.
int offTheEnlargement(const QImage& icon, const QImage& source, int factor, int offset) {
  int count = 0;
  for (int y = 0; y < icon.height(); ++y) {
    for (int x = 0; x < icon.width(); ++x) {
      const int sx = (x - offset) / factor;
      const int sy = (y - offset) / factor;
      const bool inside = x >= offset && y >= offset && sx < source.width() && sy < source.height();
      const QRgb expected = inside ? source.pixel(sx, sy) : qRgba(0, 0, 0, 0);
      // Transparent is transparent, whatever colour it carries.
      const bool same =
          qAlpha(expected) == 0 ? qAlpha(icon.pixel(x, y)) == 0 : icon.pixel(x, y) == expected;
      count += same ? 0 : 1;
    }
  }
  return count;
}

TEST(ThemeIcons, LargeSizesEnlargeTheWindowsIconByWholeFactors) {
  const QImage gameIcon = load(GAME_ICON);
  ASSERT_EQ(gameIcon.size(), QSize(32, 32));
  for (const int size : {32, 64, 128, 256}) {
    const QImage icon = themeIcon(size);
    ASSERT_EQ(icon.size(), QSize(size, size));
    EXPECT_EQ(offTheEnlargement(icon, gameIcon, size / 32, 0), 0) << size;
  }
}

TEST(ThemeIcons, SmallSizesShareOneSixteenPixelDrawing) {
  const QImage small = themeIcon(16);
  ASSERT_EQ(small.size(), QSize(16, 16));
  // Neither empty nor a shrunk copy of something larger: opaque pixels of a few colours.
  int opaque = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) opaque += qAlpha(small.pixel(x, y)) == 255 ? 1 : 0;
  }
  EXPECT_GT(opaque, 40);
  EXPECT_EQ(offTheEnlargement(themeIcon(22), small, 1, 3), 0);
  EXPECT_EQ(offTheEnlargement(themeIcon(48), small, 3, 0), 0);
}

TEST(ThemeIcons, EveryPixelIsOpaqueOrFullyTransparent) {
  for (const int size : {16, 22, 32, 48, 64, 128, 256}) {
    const QImage icon = themeIcon(size);
    int partial = 0;
    for (int y = 0; y < icon.height(); ++y) {
      for (int x = 0; x < icon.width(); ++x) {
        const int alpha = qAlpha(icon.pixel(x, y));
        partial += alpha != 0 && alpha != 255 ? 1 : 0;
      }
    }
    EXPECT_EQ(partial, 0) << size;
  }
}

}  // namespace
