// The real program in a real X server, played with the mouse and the keyboard. What
// it should show comes from the rules replaying the same commands from a fresh
// generator, which the program never seeds: every run deals the same games.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "game/computer_turn.h"
#include "game/new_game.h"
#include "game/orders.h"
#include "tests/e2e/support/e2e.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

const std::string kRedWins = "Красные выиграли!";
const std::string kGreenWins = "Зеленые выиграли!";

std::string decimal(int n) {
  return std::to_string(n);
}

TEST(Startup, WindowAtItsPlaceWithAnEmptyDottedBoard) {
  const Program program;
  ASSERT_TRUE(program.started()) << program.why();
  for (int n = 1; n <= game::kTankCount; ++n) {
    ASSERT_FALSE(tankBitmap(n, false).isNull() || tankBitmap(n, true).isNull()) << "tank " << n;
  }

  const WindowInfo& window = program.mainWindow();
  EXPECT_EQ(window.name, "ЖУКЛОНЫ!!!");
  EXPECT_EQ(window.left, 139);
  EXPECT_EQ(window.top, 183);
  EXPECT_EQ(window.width, kClientWidth);
  const int menuBar = window.height - kClientHeight;
  EXPECT_GT(menuBar, 0) << "no room for the menu bar above the client area";
  EXPECT_LT(menuBar, 40);

  // Before the first game every life is 0, so no tank shows: only the grid.
  EXPECT_EQ(waitForBoard(program, game::MatchState{}), 0);
  const QImage shot = program.clientShot();
  const QRgb white = qRgb(255, 255, 255);
  const QRgb black = qRgb(0, 0, 0);
  struct Dot {
    int x, y;
    QRgb colour;
  };
  const Dot dots[] = {
      {0, 4, black},
      {0, 9, black},
      {0, 29, background(shot)},
      {0, 0, white},
      {0, 5, white},
      {4, 0, black},
      {29, 0, background(shot)},
      {30, 4, black},
      {420, 414, black},
      {420, 449, background(shot)},
      {449, 420, background(shot)},
      {449, 449, white},
      {15, 15, white},
  };
  for (const Dot& d : dots) {
    EXPECT_EQ(shot.pixel(d.x, d.y), d.colour) << "at " << d.x << "," << d.y;
  }
  EXPECT_NE(background(shot), white);

  ASSERT_TRUE(program.choose(PopupItem::Exit));
  expectExitCodeZero(program);
}

// What the window does not show is not loaded: no image-format plugin (its pictures are
// bitmaps it decodes itself, the menu bar's hidden overflow arrow is drawn by the style) and
// nothing of the icon theme (the window's icon is the program's own).
TEST(Startup, LoadsNoImagePluginAndReadsNoIconTheme) {
  const Program program;
  ASSERT_TRUE(program.started()) << program.why();
  Replay replay;
  ASSERT_TRUE(dealNewGame(program, replay));

  const std::string proc = "/proc/" + std::to_string(program.pid());
  std::vector<std::string> used;
  const auto unwanted = [](const std::string& path) {
    return path.find("/imageformats/") != std::string::npos ||
           path.find("/icons/") != std::string::npos;
  };
  std::ifstream maps(proc + "/maps");
  for (std::string line; std::getline(maps, line);) {
    if (unwanted(line)) used.push_back(line);
  }
  for (const auto& fd : fs::directory_iterator(proc + "/fd")) {
    std::error_code error;
    const std::string target = fs::read_symlink(fd.path(), error).string();
    if (unwanted(target)) used.push_back(target);
  }
  EXPECT_TRUE(used.empty()) << testing::PrintToString(used);

  ASSERT_TRUE(program.choose(PopupItem::Exit));
  expectExitCodeZero(program);
}

TEST(PopupMenu, NewGameDealsThePredictedTanks) {
  const Program program;
  ASSERT_TRUE(program.started()) << program.why();
  Replay replay;

  EXPECT_FALSE(program.hasPopupWindow());
  ASSERT_TRUE(program.openPopupMenu()) << "no override-redirect menu window after a right-click";
  program.keys({"Down", "Down", "Return"});  // "ХОД!", then "Новая игра"
  game::NewGame(replay.match);

  EXPECT_EQ(waitForBoard(program, replay.match), 0) << replay.match;
  EXPECT_EQ(program.read(Edit7), "Ход: зелёных");
  EXPECT_EQ(program.read(LabeledEdit4), "есть");

  ASSERT_TRUE(program.choose(PopupItem::Exit));
  expectExitCodeZero(program);
}

TEST(PopupMenu, StaysOpenAfterAQuickPairOfRightClicks) {
  const Program program;
  ASSERT_TRUE(program.started()) << program.why();
  program.doubleRightClick(560, 480);
  ASSERT_TRUE(waitUntil([&] { return program.hasPopupWindow(); }, kPatience));
  std::this_thread::sleep_for(300ms);  // the second click has been handled by now
  EXPECT_TRUE(program.hasPopupWindow());
  program.keys({"Escape"});
  // Until the menu is gone it holds the pointer, and the next right-click would land on it.
  ASSERT_TRUE(waitUntil([&] { return !program.hasPopupWindow(); }, kPatience));
  ASSERT_TRUE(program.choose(PopupItem::Exit));
  expectExitCodeZero(program);
}

TEST(Turn, SelectMoveHoverAndPass) {
  const Program program;
  ASSERT_TRUE(program.started()) << program.why();
  Replay replay;
  ASSERT_TRUE(dealNewGame(program, replay));

  // Green's tank 2 is selected: its highlighted bitmap, its numbers.
  const game::Tank two = replay.match.tank(2);
  program.click(cell(two.column, two.row));
  game::ClickTank(replay.match, 2);
  EXPECT_EQ(waitForBoard(program, replay.match), 0) << replay.match;
  save(program.windowShot(), "dealt-board-tank2-selected");
  EXPECT_EQ(program.read(Edit4), decimal(two.life));
  EXPECT_EQ(program.read(Edit5), decimal(two.power));
  EXPECT_EQ(program.read(Edit6), decimal(two.radius));
  EXPECT_EQ(program.read(LabeledEdit4), "есть");

  // One cell up spends the move.
  program.click(kUpButton);
  game::MoveUp(replay.match);
  ASSERT_EQ(replay.match.tank(2).row, two.row - 1);
  EXPECT_EQ(waitForBoard(program, replay.match), 0) << replay.match;
  EXPECT_EQ(program.read(LabeledEdit4), "нет");

  // Hovering a red tank shows its numbers.
  const game::Tank five = replay.match.tank(5);
  program.hover(cell(five.column, five.row));
  EXPECT_EQ(program.read(LabeledEdit1), decimal(five.life));
  EXPECT_EQ(program.read(LabeledEdit2), decimal(five.power));
  EXPECT_EQ(program.read(LabeledEdit3), decimal(five.radius));

  // "ХОД!" hands the turn to red and clears the selection.
  ASSERT_TRUE(program.choose(PopupItem::Pass));
  game::PassTurn(replay.match);
  EXPECT_EQ(waitForBoard(program, replay.match), 0) << replay.match;
  EXPECT_EQ(program.read(Edit7), "Ход: красных");
  EXPECT_EQ(program.read(LabeledEdit4), "есть");

  ASSERT_TRUE(program.choose(PopupItem::Exit));
  expectExitCodeZero(program);
}

// What a player sees of a tank on the board: its cell, and whether it is shown (life > 0).
struct Seen {
  int column;
  int row;
  int life;
};

game::MatchState boardOf(const std::array<Seen, game::kTankCount>& tanks, int selected) {
  game::MatchState match;
  for (int n = 1; n <= game::kTankCount; ++n) {
    const Seen& t = tanks[static_cast<std::size_t>(n - 1)];
    match.tank(n).column = t.column;
    match.tank(n).row = t.row;
    match.tank(n).life = t.life;
  }
  match.selectedTank = selected;
  return match;
}

// The first deal of every run and a short exchange of orders, written out by hand rather
// than replayed by the rules, so that a fault of the rules cannot hide in its own oracle.
// The deal, tank n: life, power, radius at column, row (power and radius show when a
// tank is selected or hovered: here tanks 2 and 5)
//   1: 3 1 6 at 0,10    2: 4 3 3 at 9,11    3: 1 1 8 at 11,14
//   4: 2 2 6 at 1,3     5: 1 2 7 at 9,3     6: 3 2 5 at 14,0
TEST(FirstDeal, AndAShortExchangeShowTheBoardWrittenOutByHand) {
  const Program program;
  ASSERT_TRUE(program.started()) << program.why();
  ASSERT_TRUE(program.choose(PopupItem::DebugShow));  // for Edit1 and Edit2
  ASSERT_TRUE(program.choose(PopupItem::NewGame));
  // column, row, life
  const std::array<Seen, 6> dealt = {
      {{0, 10, 3}, {9, 11, 4}, {11, 14, 1}, {1, 3, 2}, {9, 3, 1}, {14, 0, 3}}};
  EXPECT_EQ(waitForBoard(program, boardOf(dealt, 0)), 0);
  EXPECT_EQ(program.read(Edit7), "Ход: зелёных");
  EXPECT_EQ(program.read(Edit1), "0");
  EXPECT_EQ(program.read(Edit2), "0");
  EXPECT_EQ(program.read(LabeledEdit4), "есть");
  for (const Seen& t : dealt) {
    program.hover(cell(t.column, t.row));
    EXPECT_EQ(program.read(LabeledEdit1), decimal(t.life)) << "at " << t.column << ',' << t.row;
  }

  struct Step {
    const char* what;
    std::function<void(const Program&)> input;
    std::array<Seen, 6> tanks;
    int selected;
    std::vector<std::pair<Field, std::string>> fields;
  };
  const auto click = [](Rect r) { return [r](const Program& p) { p.click(r); }; };
  const Step steps[] = {
      {"green selects tank 2",
       click(cell(9, 11)),
       dealt,
       2,
       {{Edit1, "2"}, {Edit4, "4"}, {Edit5, "3"}, {Edit6, "3"}, {LabeledEdit4, "есть"}}},
      {"tank 2 one row up",
       click(kUpButton),
       {{{0, 10, 3}, {9, 10, 4}, {11, 14, 1}, {1, 3, 2}, {9, 3, 1}, {14, 0, 3}}},
       2,
       {{Edit2, "-1"}, {LabeledEdit4, "нет"}}},
      {"green passes",
       [](const Program& p) { ASSERT_TRUE(p.choose(PopupItem::Pass)); },
       {{{0, 10, 3}, {9, 10, 4}, {11, 14, 1}, {1, 3, 2}, {9, 3, 1}, {14, 0, 3}}},
       0,
       {{Edit7, "Ход: красных"}, {Edit1, "0"}, {Edit2, "0"}, {LabeledEdit4, "есть"}}},
      {"red selects tank 5",
       click(cell(9, 3)),
       {{{0, 10, 3}, {9, 10, 4}, {11, 14, 1}, {1, 3, 2}, {9, 3, 1}, {14, 0, 3}}},
       5,
       {{Edit1, "5"}, {Edit4, "1"}, {Edit5, "2"}, {Edit6, "7"}}},
      {"tank 5 hits tank 2 seven rows away, at exactly its radius",
       [](const Program& p) {
         p.click(cell(9, 10));
         p.moveTo(600, 470);  // and back, for the hover to show the new life
         p.hover(cell(9, 10).centerX() + 2, cell(9, 10).centerY());
       },
       {{{0, 10, 3}, {9, 10, 2}, {11, 14, 1}, {1, 3, 2}, {9, 3, 1}, {14, 0, 3}}},
       5,
       {{LabeledEdit1, "2"}, {LabeledEdit2, "3"}, {LabeledEdit3, "3"}}},
      {"tank 5 one row up; tank 6 stays on row 0",
       click(kUpButton),
       {{{0, 10, 3}, {9, 10, 2}, {11, 14, 1}, {1, 3, 2}, {9, 2, 1}, {14, 0, 3}}},
       5,
       {{Edit2, "-1"}, {LabeledEdit4, "нет"}}},
      {"red passes",
       [](const Program& p) { ASSERT_TRUE(p.choose(PopupItem::Pass)); },
       {{{0, 10, 3}, {9, 10, 2}, {11, 14, 1}, {1, 3, 2}, {9, 2, 1}, {14, 0, 3}}},
       0,
       {{Edit7, "Ход: зелёных"}, {Edit1, "0"}, {Edit2, "0"}}},
      {"green selects the hit tank 2",
       click(cell(9, 10)),
       {{{0, 10, 3}, {9, 10, 2}, {11, 14, 1}, {1, 3, 2}, {9, 2, 1}, {14, 0, 3}}},
       2,
       {{Edit1, "2"}, {Edit4, "2"}, {Edit5, "3"}, {Edit6, "3"}}},
      {"tank 2 one column left; tank 1 stays on column 0",
       click(kLeftButton),
       {{{0, 10, 3}, {8, 10, 2}, {11, 14, 1}, {1, 3, 2}, {9, 2, 1}, {14, 0, 3}}},
       2,
       {{Edit2, "-1"}, {LabeledEdit4, "нет"}}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.input(program);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_EQ(waitForBoard(program, boardOf(step.tanks, step.selected)), 0);
    for (const auto& [field, text] : step.fields) {
      EXPECT_EQ(program.read(field), text) << field.name;
    }
  }

  ASSERT_TRUE(program.choose(PopupItem::Exit));
  expectExitCodeZero(program);
}

struct ExitCase {
  const char* name;
  bool (*exit)(const Program&);
};

void PrintTo(const ExitCase& c, std::ostream* out) {
  *out << c.name;
}

class Exit : public ::testing::TestWithParam<ExitCase> {};

TEST_P(Exit, EndsTheRunInTheMiddleOfAMatchWithCodeZero) {
  const Program program;
  ASSERT_TRUE(program.started()) << program.why();
  Replay replay;
  ASSERT_TRUE(dealNewGame(program, replay));

  ASSERT_TRUE(GetParam().exit(program));
  expectExitCodeZero(program);
}

INSTANTIATE_TEST_SUITE_P(
    BothCommands, Exit,
    ::testing::Values(ExitCase{"PopupMenu",
                               [](const Program& p) { return p.choose(PopupItem::Exit); }},
                      ExitCase{"MenuBarGame", [](const Program& p) { return p.chooseGameExit(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Plays until a side is defeated, in the window and in the replay alike.
void playComputerTurnsToTheEnd(const Program& program, Replay& replay) {
  int turns = 0;
  while (!game::SideDefeated(replay.match, game::Green) &&
         !game::SideDefeated(replay.match, game::Red)) {
    ASSERT_LT(turns, 200) << "the computer does not end this match:\n" << replay.match;
    game::ComputerTurn(replay.match, [] {});
    ++turns;
  }
  program.sweepImage8(turns);
}

// The first deal of a run the computer never ends (tank 1 and tank 6 stay out of each
// other's reach), so the second one is played.
void secondDealByTheComputer(const Program& program, Replay& replay) {
  for (int deal = 0; deal < 2; ++deal) {
    ASSERT_TRUE(program.choose(PopupItem::NewGame));
    game::NewGame(replay.match);
  }
  ASSERT_EQ(waitForBoard(program, replay.match), 0) << replay.match;
  playComputerTurnsToTheEnd(program, replay);
}

// The first deal: 30 computer turns leave green's tank 1 against red's tank 6 out of
// range; the debug panel's extra moves bring tank 1 into range and it fires.
void firstDealFinishedByHand(const Program& program, Replay& replay) {
  ASSERT_TRUE(program.choose(PopupItem::NewGame));
  game::NewGame(replay.match);
  program.sweepImage8(30);
  for (int turn = 0; turn < 30; ++turn) game::ComputerTurn(replay.match, [] {});
  ASSERT_EQ(waitForBoard(program, replay.match), 0) << "after 30 computer turns:\n" << replay.match;
  ASSERT_EQ(replay.match.sideToMove, game::Green);

  ASSERT_TRUE(program.choose(PopupItem::DebugShow));
  program.click(kButton1);
  replay.match.moveCounter += 10;  // what Button1 grants
  replay.match.freeMove = 1;
  EXPECT_EQ(program.read(Edit13), "10");

  const game::Tank& one = replay.match.tank(1);
  const game::Tank& six = replay.match.tank(6);
  program.click(cell(one.column, one.row));
  game::ClickTank(replay.match, 1);
  for (int moves = 0; !game::inRange(one.column, one.row, six.column, six.row, one.radius);
       ++moves) {
    ASSERT_LT(moves, 11) << "out of moves:\n" << replay.match;
    program.click(kRightButton);
    game::MoveRight(replay.match);
  }
  ASSERT_EQ(waitForBoard(program, replay.match), 0) << replay.match;
  program.click(cell(six.column, six.row));
  game::ClickTank(replay.match, 6);
}

struct VictoryCase {
  const char* name;
  void (*play)(const Program&, Replay&);
  const std::string& message;
};

void PrintTo(const VictoryCase& c, std::ostream* out) {
  *out << c.name;
}

class Victory : public ::testing::TestWithParam<VictoryCase> {};

TEST_P(Victory, IsAnnouncedOnceAndPlayGoesOn) {
  const Program program;
  ASSERT_TRUE(program.started()) << program.why();
  Replay replay;
  GetParam().play(program, replay);
  if (::testing::Test::HasFatalFailure()) return;
  const bool greenBeaten = game::SideDefeated(replay.match, game::Green);
  const bool redBeaten = game::SideDefeated(replay.match, game::Red);
  ASSERT_TRUE(greenBeaten != redBeaten) << replay.match;
  ASSERT_EQ(greenBeaten ? kRedWins : kGreenWins, GetParam().message)
      << "the plan no longer ends in this victory:\n"
      << replay.match;

  const std::optional<std::string> box = program.waitForMessageBox(kPatience);
  ASSERT_TRUE(box.has_value()) << "no victory message";
  EXPECT_EQ(*box, GetParam().message);
  EXPECT_EQ(program.messageBoxes().size(), 1u);
  // Out of Image8's way while the box blocks the window, so no further turn is played.
  program.moveTo(600, 470);
  ASSERT_TRUE(program.dismissMessageBox());

  // The board as it was at the victory, the beaten side's last tank gone; no second box.
  EXPECT_EQ(waitForBoard(program, replay.match), 0) << replay.match;
  EXPECT_FALSE(waitUntil([&] { return !program.messageBoxes().empty(); }, 1s, 100ms))
      << "a second message after the victory";

  // The window goes on: a new game is dealt and followed again.
  ASSERT_TRUE(program.choose(PopupItem::NewGame));
  game::NewGame(replay.match);
  EXPECT_EQ(waitForBoard(program, replay.match), 0) << replay.match;
  EXPECT_EQ(program.read(Edit7), "Ход: зелёных");
  EXPECT_TRUE(program.messageBoxes().empty());

  ASSERT_TRUE(program.choose(PopupItem::Exit));
  expectExitCodeZero(program);
}

INSTANTIATE_TEST_SUITE_P(
    Matches, Victory,
    ::testing::Values(VictoryCase{"RedByTheComputer", secondDealByTheComputer, kRedWins},
                      VictoryCase{"GreenByHand", firstDealFinishedByHand, kGreenWins}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Failure, MissingTankBitmapIsReportedAndPlayGoesOn) {
  const std::string missing = "жуклонз1.bmp";
  const Program program({.missingBitmaps = {missing}});
  ASSERT_TRUE(program.started()) << program.why();
  Replay replay;

  ASSERT_TRUE(program.choose(PopupItem::NewGame));
  game::NewGame(replay.match);
  const std::optional<std::string> box = program.waitForMessageBox(kPatience);
  ASSERT_TRUE(box.has_value()) << "no error box";
  EXPECT_EQ(*box, "Cannot open file " + missing);
  program.moveTo(600, 470);
  ASSERT_TRUE(program.dismissMessageBox());
  EXPECT_TRUE(program.running());

  // The deal stands as far as the command got: hovering tank 2 shows its dealt numbers.
  const game::Tank& two = replay.match.tank(2);
  program.hover(cell(two.column, two.row));
  EXPECT_EQ(program.read(LabeledEdit1), decimal(two.life));
  EXPECT_EQ(program.read(LabeledEdit2), decimal(two.power));
  EXPECT_EQ(program.read(LabeledEdit3), decimal(two.radius));

  // With the file back the next game is drawn in full and nothing is reported.
  const auto u8 = [](const std::string& s) { return fs::path(std::u8string(s.begin(), s.end())); };
  fs::copy_file(u8(std::string(ASSETS_DIR "/") + missing), program.folder() / u8(missing));
  ASSERT_TRUE(program.choose(PopupItem::NewGame));
  game::NewGame(replay.match);
  EXPECT_EQ(waitForBoard(program, replay.match), 0) << replay.match;
  EXPECT_TRUE(program.messageBoxes().empty());

  ASSERT_TRUE(program.choose(PopupItem::Exit));
  expectExitCodeZero(program);
}

}  // namespace
}  // namespace e2e
