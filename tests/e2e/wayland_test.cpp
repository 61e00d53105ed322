// The game on Wayland, on weston and on GNOME's mutter: the compositor's output is a window
// of an X server of its own (its seat takes that server's input, so xdotool's clicks and keys
// there reach the program as Wayland input), and the program talks to the compositor only.
// The compositor places the window where it likes and leaves it the size the program asks for.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/new_game.h"
#include "tests/e2e/support/e2e.h"
#include "tests/support/tank_bitmaps.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Where the bare board's top-left corner shows on the screen (the compositor places the
// window), and the window's background there, which shows through the grid's red dots.
struct Found {
  QPoint client;
  QRgb background;
};

std::optional<Found> findBoard(const QImage& screen) {
  const QRgb white = qRgb(255, 255, 255);
  const QRgb black = qRgb(0, 0, 0);
  for (int top = 0; top + 500 < screen.height(); ++top) {
    for (int left = 0; left + 455 < screen.width(); ++left) {
      // The grid's corner: white, with the first dots four pixels right and down.
      if (screen.pixel(left, top) != white || screen.pixel(left + 4, top) != black ||
          screen.pixel(left, top + 4) != black || screen.pixel(left + 1, top + 1) != white) {
        continue;
      }
      const QRgb background = screen.pixel(left + 455, top + 500);
      const QImage bare = expectedBoard(game::MatchState{}, background);
      if (differingPixels(screen.copy(left, top, kBoardSize, kBoardSize), bare) == 0) {
        return Found{QPoint(left, top), background};
      }
    }
  }
  return std::nullopt;
}

// Where a board shows on the screen, wherever the compositor has the window now: the
// compositor may move it after it first shows (mutter does on a busy machine).
std::optional<QPoint> whereShown(const QImage& screen, const QImage& board) {
  // A few pixels first, corners and centre among them: most places differ at one of them.
  constexpr int last = kBoardSize - 1;
  constexpr int mid = kBoardSize / 2;
  const QPoint probes[] = {{0, 0},     {last, 0}, {0, last},  {last, last},
                           {mid, mid}, {4, 4},    {100, 300}, {300, 100}};
  for (int top = 0; top + kBoardSize <= screen.height(); ++top) {
    for (int left = 0; left + kBoardSize <= screen.width(); ++left) {
      const bool alike = std::ranges::all_of(probes, [&](const QPoint& p) {
        return screen.pixel(left + p.x(), top + p.y()) == board.pixel(p);
      });
      if (alike && differingPixels(screen.copy(left, top, kBoardSize, kBoardSize), board) == 0) {
        return QPoint(left, top);
      }
    }
  }
  return std::nullopt;
}

// More pixels than the pointer and a field's blinking text cursor can change.
constexpr int kMoreThanACursor = 300;

// Until two shots in a row are alike: whatever was being drawn is drawn whole.
void waitUntilStill(const Compositor& compositor) {
  QImage last = compositor.screen();
  waitUntil(
      [&] {
        QImage next = compositor.screen();
        std::swap(last, next);
        return last == next;
      },
      5s, 100ms);
}

// The menu is drawn by the compositor's client like the window, with no X window of its
// own to wait for: it is open once the screen shows far more than the blinking text cursor
// of a focused field changed since the right-click. Without a menu no key is sent.
bool chooseFromPopup(const Compositor& compositor, const QPoint& at, int downs) {
  // The cursor drawn at its new place first, so that it is no part of the change.
  compositor.xdotool({"mousemove", std::to_string(at.x()), std::to_string(at.y())});
  waitUntilStill(compositor);
  const QImage before = compositor.screen();
  compositor.xdotool({"click", "3"});
  QImage after;
  if (!waitUntil(
          [&] {
            after = compositor.screen();
            return imageDifference(after, before) > kMoreThanACursor;
          },
          15s, 100ms)) {
    save(before, "wayland-no-menu-before");
    save(after, "wayland-no-menu-after");
    return false;
  }
  // The keys once the menu is drawn whole: on a busy machine it takes the keyboard after it
  // first shows.
  waitUntilStill(compositor);
  std::vector<std::string> keys = {"key", "--delay", "50"};
  for (int i = 0; i < downs; ++i) keys.push_back("Down");
  keys.push_back("Return");
  compositor.xdotool(keys);
  return true;
}

// Plays the menu until what it chooses is seen (`taken`), three times at most: a busy
// compositor may let the pointer mark an item before the keys come, or move the window
// between the right-click and the keys (mutter does), and the keys then reach something
// else; once in a loaded run no menu showed after the right-click. Only where playing it
// again cannot choose twice. Empty, or what each try saw.
std::string playMenuUntil(const Compositor& compositor, const std::function<QPoint()>& at,
                          int downs, const std::function<bool()>& taken) {
  std::string seen;
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (!chooseFromPopup(compositor, at(), downs)) {
      seen += "no pop-up menu; ";
      continue;
    }
    if (waitUntil(taken, attempt == 2 ? 15s : 5s, 100ms)) {
      if (!seen.empty()) std::cout << "the menu was played again after: " << seen << "\n";
      return "";
    }
    seen += "chosen, not taken; ";
  }
  return seen;
}

// Qt's messages by their category and kind alone: their words, and the addresses some of
// them hold, are Qt's and the run's own. The words follow a tab, for the failure's report.
const std::string kQtMessagesByKind = "QT_MESSAGE_PATTERN=%{category} %{type}\t%{message}";

// The lines of a log, each once, a Qt message's up to its words.
std::set<std::string> linesOf(const std::string& log) {
  std::set<std::string> lines;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) lines.insert(line.substr(0, line.find('\t')));
  return lines;
}

class Wayland : public ::testing::TestWithParam<CompositorKind> {};

TEST_P(Wayland, DealsAndEndsThroughExit) {
  const fs::path runtime = getenv("XDG_RUNTIME_DIR");
  const Compositor compositor(GetParam(), "zhuklony-wayland-" + std::string(nameOf(GetParam())) +
                                              "-" + std::to_string(getpid()));
  ASSERT_EQ(compositor.problem(), "");

  const fs::path folder = runtime / "wayland-cwd";
  fs::create_directories(folder);
  // The outputs begin empty: the runtime folder is the test program's, shared by each row it
  // runs, and a child's output is added to its file.
  const fs::path said = runtime / "wayland-program.log";
  const fs::path plainSaid = runtime / "wayland-plain.log";
  fs::remove(said);
  fs::remove(plainSaid);
  support::copyTankBitmaps(folder);
  const std::vector<std::string> environment = {"QT_QPA_PLATFORM=wayland",
                                                "WAYLAND_DISPLAY=" + compositor.socket(), "DISPLAY",
                                                kQtMessagesByKind};
  Child program(
      {ZHUKLONY_PROGRAM},
      Child::Options{.workingDirectory = folder, .extraEnvironment = environment, .output = said});

  // Before the first deal the board is the bare grid.
  std::optional<Found> found;
  waitUntil(
      [&] {
        found = findBoard(compositor.screen());
        return found.has_value() || !program.running();
      },
      15s, 200ms);
  ASSERT_TRUE(found.has_value()) << "no window on " << nameOf(GetParam()) << "'s screen:\n"
                                 << readFile(said);
  QPoint client = found->client;

  Replay replay;
  game::NewGame(replay.match);
  const QImage expected = expectedBoard(replay.match, found->background);
  const QPoint below(560, 480);  // below the fields, in the window: where the menu is opened
  // "ХОД!", "Новая игра", played again while the bare board stays. Once anything is dealt it
  // is the one deal to judge: another would deal other tanks. The bare board is looked for
  // all over the screen, and the menu opened where it is.
  ASSERT_EQ(playMenuUntil(
                compositor, [&] { return client + below; }, 2,
                [&] {
                  if (!program.running()) return true;
                  const QImage shot = compositor.screen();
                  const std::optional<Found> bare = findBoard(shot);
                  if (bare.has_value()) client = bare->client;
                  return !shot.isNull() && !bare.has_value();
                }),
            "")
      << "\"Новая игра\" dealt nothing";
  ASSERT_TRUE(program.running()) << "the game ended: the keys chose \"Выход\"";
  // The pointer to the output's far corner, off the window: where the compositor moved the
  // window after the right-click, the pointer may lie on the board.
  compositor.xdotool({"mousemove", std::to_string(Compositor::kWidth - 1),
                      std::to_string(Compositor::kHeight - 1)});
  std::optional<QPoint> dealtAt;
  QImage shot;
  waitUntil(
      [&] {
        shot = compositor.screen();
        dealtAt = whereShown(shot, expected);
        return dealtAt.has_value();
      },
      15s, 100ms);
  if (!dealtAt.has_value()) {
    const std::string name = std::string("wayland-") + nameOf(GetParam());
    save(shot, name + "-seen");
    save(expected, name + "-expected");
  }
  ASSERT_TRUE(dealtAt.has_value())
      << "the dealt tanks are not on their cells (the bare board was at " << client.x() << ","
      << client.y() << ", "
      << differingPixels(shot.copy(client.x(), client.y(), kBoardSize, kBoardSize), expected)
      << " pixels differ there)\n"
      << replay.match;
  if (*dealtAt != client) {
    std::cout << nameOf(GetParam()) << " moved the window: the board from " << client.x() << ","
              << client.y() << " to " << dealtAt->x() << "," << dealtAt->y() << "\n";
  }
  const QPoint background = *dealtAt + below;

  // "Выход", played again while the game runs. The menu opens with its corner under the
  // pointer, where the pointer may mark the first item before the keys come.
  std::optional<int> code;
  EXPECT_EQ(playMenuUntil(
                compositor, [&] { return background; }, 3,
                [&] {
                  code = program.waitForExit(0ms);
                  return code.has_value();
                }),
            "")
      << "the game said:\n"
      << readFile(said);
  if (!code.has_value()) code = program.waitForExit(10s);
  ASSERT_TRUE(code.has_value()) << "still running after \"Выход\"";
  EXPECT_EQ(*code, 0);

  // The game says nothing but what Qt says for a plain window whose menu is played the same
  // way on the same compositor (some compositors hear from Qt about every menu it closes).
  ASSERT_TRUE(compositor.waitUntilIdle(10s)) << "the game's window stays on the screen";
  Child plain({MENU_WINDOW}, Child::Options{.extraEnvironment = environment, .output = plainSaid});
  ASSERT_TRUE(waitUntil([&] { return compositor.showsAWindow(compositor.screen()); }, 15s, 100ms))
      << "no plain window on " << nameOf(GetParam()) << "'s screen:\n"
      << readFile(plainSaid);
  // Two spots apart, so that Qt takes the two right-clicks for no double-click.
  const QPoint centre(Compositor::kWidth / 2, Compositor::kHeight / 2);
  const auto chosen = [&](int times) {
    const std::string log = readFile(plainSaid);
    int found = 0;
    for (size_t at = log.find("chosen: "); at != std::string::npos;
         at = log.find("chosen: ", at + 1))
      ++found;
    return found >= times;
  };
  ASSERT_EQ(playMenuUntil(
                compositor, [&] { return centre; }, 2, [&] { return chosen(1); }),
            "")  // "one", "two"
      << "the plain window's first choice; it said:\n"
      << readFile(plainSaid);
  // "quit": its second choice, whichever item it is, ends it; the first may have been played
  // twice.
  if (!chosen(2)) {
    EXPECT_EQ(
        playMenuUntil(
            compositor, [&] { return centre + QPoint(40, 40); }, 3, [&] { return chosen(2); }),
        "")
        << "the plain window's second choice; it said:\n"
        << readFile(plainSaid);
  }
  // Qt's own Wayland teardown may deadlock on a busy machine (the game does not go through
  // it): a plain window that said its second choice and never ended is Qt's, and what it
  // said is all there is to compare.
  const std::optional<int> plainCode = plain.waitForExit(10s);
  if (plainCode.has_value()) {
    EXPECT_EQ(*plainCode, 0) << "the plain window's exit";
  } else {
    std::cout << "the plain window did not end after its second choice, as Qt on Wayland may\n";
  }
  const std::string gameLog = readFile(said);
  const std::string qtLog = readFile(plainSaid);
  std::vector<std::string> unlike;
  std::ranges::set_difference(linesOf(gameLog), linesOf(qtLog), std::back_inserter(unlike));
  EXPECT_EQ(unlike, std::vector<std::string>{}) << "the game said:\n"
                                                << gameLog << "the plain window said:\n"
                                                << qtLog;
}

INSTANTIATE_TEST_SUITE_P(On, Wayland,
                         ::testing::Values(CompositorKind::weston, CompositorKind::mutter),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

}  // namespace
}  // namespace e2e
