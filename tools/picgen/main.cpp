// picgen: draws the game's pictures and writes them as 16-colour files.
//   picgen <window pictures dir> <tank bitmaps dir>
//   picgen --icons <dir>
//   picgen --windows-icon <file.ico>
// The first directory gets the pictures compiled into the window, the second the twelve
// tank bitmaps that lie beside the program. With --icons it writes the icon for desktop
// icon themes instead, as <size>.png for each size; with --windows-icon the Windows
// program's icon, every size it asks for in one file.
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "encode.h"
#include "tank_bitmaps.h"
#include "theme_icons.h"
#include "window_pictures.h"

namespace {

namespace fs = std::filesystem;
using picgen::Direction;
using picgen::Side;

void writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): streams write char
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void writeWindowPictures(const fs::path& dir) {
  writeFile(dir / "board.bmp", picgen::encodeBitmap(picgen::board()));
  for (int n = 1; n <= 6; ++n) {
    writeFile(dir / ("tank" + std::to_string(n) + ".bmp"),
              picgen::encodeBitmap(picgen::windowTank(n)));
  }
  writeFile(dir / "arrows.bmp", picgen::encodeBitmap(picgen::arrows()));
  const std::pair<const char*, Direction> glyphs[] = {{"glyph_up.bmp", Direction::Up},
                                                      {"glyph_left.bmp", Direction::Left},
                                                      {"glyph_right.bmp", Direction::Right},
                                                      {"glyph_down.bmp", Direction::Down}};
  for (const auto& [name, direction] : glyphs) {
    writeFile(dir / name, picgen::encodeBitmap(picgen::glyphStrip(direction)));
  }
  writeFile(dir / "icon.ico", picgen::encodeIcon(picgen::icon()));
}

void writeTankBitmaps(const fs::path& dir) {
  for (const Side side : {Side::Green, Side::Red}) {
    for (int number = 1; number <= 3; ++number) {
      for (const bool highlighted : {false, true}) {
        writeFile(dir / picgen::tankBitmapName(side, number, highlighted),
                  picgen::encodeBitmap(picgen::tankBitmap(side, number, highlighted)));
      }
    }
  }
}

void writeThemeIcons(const fs::path& dir) {
  for (const int size : picgen::themeIconSizes()) {
    writeFile(dir / (std::to_string(size) + ".png"), picgen::encodePng(picgen::themeIcon(size)));
  }
}

}  // namespace

void writeWindowsIcon(const fs::path& file) {
  std::vector<picgen::Canvas> images;
  for (const int size : picgen::windowsIconSizes()) images.push_back(picgen::themeIcon(size));
  writeFile(file, picgen::encodeIconSet(images));
}

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: picgen <window pictures dir> <tank bitmaps dir>\n"
                 "       picgen --icons <dir>\n"
                 "       picgen --windows-icon <file.ico>\n";
    return 2;
  }
  try {
    if (std::string(argv[1]) == "--icons") {
      fs::create_directories(argv[2]);
      writeThemeIcons(argv[2]);
      return 0;
    }
    if (std::string(argv[1]) == "--windows-icon") {
      writeWindowsIcon(argv[2]);
      return 0;
    }
    const fs::path windowDir = argv[1];
    const fs::path tankDir = argv[2];
    fs::create_directories(windowDir);
    fs::create_directories(tankDir);
    writeWindowPictures(windowDir);
    writeTankBitmaps(tankDir);
  } catch (const std::exception& error) {
    std::cerr << "picgen: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
