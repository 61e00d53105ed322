/*
 * Builds the board picture a match should give and compares it pixel by pixel with screenshots.
 * The polling wait takes a shot, reads the window's background from it, draws the expected board
 * with that colour and counts the differences until none are left or patience runs out. Dealing a
 * new game drives the program's menu first, then the replayed match, and ends in that same wait.
 */
#include "expected.h"

#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <optional>
#include <string>

#include "game/new_game.h"
#include "program.h"

namespace e2e {

QImage tankBitmap(int n, bool highlighted) {
  const bool green = n <= 3;
  // Tanks 4 to 6 are numbered from 1 again under the other letter: n = 5 highlighted gives
  // "жуклонК2вд.bmp".
  const std::string name = std::string("жуклон") + (green ? "з" : "К") +
                           std::to_string(green ? n : n - 3) + (highlighted ? "вд" : "") + ".bmp";
  return QImage(QString::fromUtf8(std::string(ASSETS_DIR "/") + name))
      .convertToFormat(QImage::Format_RGB32);
}

QImage expectedBoard(const game::MatchState& match, QRgb background) {
  QImage board(kBoardSize, kBoardSize, QImage::Format_RGB32);
  board.fill(Qt::white);
  // Lines along x, y = 0, 30, ..., 420; a dot where the position p along the line has
  // p mod 5 = 4, red (so transparent) where p mod 30 = 29, black otherwise.
  for (int line = 0; line <= 420; line += 30) {
    // Each cell's stretch of line has black dots at 4, 9, 14, 19 and 24 and a background one at
    // 29.
    for (int p = 4; p < kBoardSize; p += 5) {
      const QRgb dot = p % 30 == 29 ? background : qRgb(0, 0, 0);
      board.setPixel(line, p, dot);
      board.setPixel(p, line, dot);
    }
  }
  for (int n = 1; n <= game::kTankCount; ++n) {
    const game::Tank& t = match.tank(n);
    if (t.life <= 0) continue;
    const QImage tank = tankBitmap(n, match.selectedTank == n);
    for (int y = 0; y < tank.height(); ++y) {
      for (int x = 0; x < tank.width(); ++x) {
        // Clips a bitmap that reaches past the board's edge.
        if (board.valid(30 * t.column + x, 30 * t.row + y)) {
          board.setPixel(30 * t.column + x, 30 * t.row + y, tank.pixel(x, y));
        }
      }
    }
  }
  return board;
}

int differingPixels(const QImage& clientShot, const QImage& board) {
  if (clientShot.width() < kBoardSize || clientShot.height() < kBoardSize) {
    // A shot too small to hold the board, a null one included, counts as wholly different: 202500
    // pixels.
    return kBoardSize * kBoardSize;
  }
  int count = 0;
  for (int y = 0; y < kBoardSize; ++y) {
    for (int x = 0; x < kBoardSize; ++x) {
      count += clientShot.pixel(x, y) != board.pixel(x, y) ? 1 : 0;
    }
  }
  return count;
}

int imageDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height() + b.width() * b.height();
  int count = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
  }
  return count;
}

QRgb background(const QImage& clientShot) {
  // Below the fields and right of the board nothing is drawn but the window itself.
  return clientShot.pixel(455, 500);
}

namespace {

std::string currentTestName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name) {
    // Parameterized tests have slashes in their names, which would read as folders in the
    // screenshot's path.
    if (c == '/') c = '-';
  }
  return name;
}

}  // namespace

void save(const QImage& image, const std::string& what) {
  std::filesystem::create_directories(SCREENSHOT_DIR);
  image.save(QString::fromStdString(std::string(SCREENSHOT_DIR "/") + what + ".png"));
}

// Looks at the screen until the board shows the match; the differing pixels of the
// last look. A board that never matches is saved beside what was expected.
int waitForBoard(const Program& program, const game::MatchState& match) {
  // The wait looks at least once, even with no time left, so -1 is never returned.
  int differing = -1;
  QImage shot;
  QImage expected;
  waitUntil(
      [&] {
        shot = program.clientShot();
        // Rebuilt on each look, because the grid's see-through dots take their colour from this
        // very shot.
        expected = expectedBoard(match, background(shot));
        differing = differingPixels(shot, expected);
        return differing == 0;
      },
      kPatience, 50ms);
  if (differing != 0) {
    save(shot, currentTestName() + "-seen");
    save(expected, currentTestName() + "-expected");
  }
  return differing;
}

::testing::AssertionResult dealNewGame(const Program& program, Replay& replay) {
  if (!program.choose(PopupItem::NewGame)) {
    return ::testing::AssertionFailure() << "\"Новая игра\" could not be chosen";
  }
  // Changes the caller's replay even when the board then fails to match.
  game::NewGame(replay.match);
  const int differing = waitForBoard(program, replay.match);
  if (differing != 0) {
    return ::testing::AssertionFailure() << differing << " pixels differ from the dealt board\n"
                                         << replay.match;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace e2e
