// The game's page in Debian's Chromium, played with the mouse and the keyboard. What it
// should show comes from the rules replaying the same commands from a fresh generator, as
// for the desktop program, and the board is judged by the page's own pixels against the
// same expected pictures.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QStringList>
#include <algorithm>
#include <string>

#include "game/computer_turn.h"
#include "game/new_game.h"
#include "game/orders.h"
#include "page.h"

namespace web {
namespace {

using namespace std::chrono_literals;

using e2e::cell;
using e2e::PopupItem;
using e2e::Replay;

std::string decimal(int n) {
  return std::to_string(n);
}

// Console lines that are not the page's ordinary chatter: errors, warnings and the browser's
// reports of what its policy refused.
std::vector<std::string> complaints(const Page& page) {
  std::vector<std::string> found;
  for (const std::string& line : page.messages()) {
    if (line.starts_with("error:") || line.starts_with("warn") || line.starts_with("pageerror:") ||
        line.find("Content Security Policy") != std::string::npos) {
      found.push_back(line);
    }
  }
  return found;
}

TEST(Page, OpensTheWindowAtItsPlaceWithAnEmptyBoardAndNoComplaint) {
  const Page page;
  ASSERT_TRUE(page.started()) << page.why();
  const PageState state = page.state();
  EXPECT_EQ(state.title, "ЖУКЛОНЫ!!!");
  EXPECT_FALSE(state.ended);
  ASSERT_EQ(state.windows.size(), 1u);
  EXPECT_EQ(state.windows.front().title, "ЖУКЛОНЫ!!!");
  // The window at its own size and place, the menu bar above the client area, not the
  // viewport's size.
  const Rect area = state.windows.front().area;
  EXPECT_EQ(area.left, 139);
  EXPECT_EQ(area.top, 183);
  EXPECT_EQ(area.width, e2e::kClientWidth);
  const int menuBar = area.height - e2e::kClientHeight;
  EXPECT_GT(menuBar, 0) << "no room for the menu bar above the client area";
  EXPECT_LT(menuBar, 40);

  EXPECT_EQ(waitForBoard(page, game::MatchState{}), 0);
  const QImage shot = page.clientShot();
  EXPECT_NE(e2e::background(shot), qRgb(255, 255, 255));

  // The page's icon is the window's, served from the page's own folder.
  QFile icon(QStringLiteral(ICON_FILE));
  ASSERT_TRUE(icon.open(QIODevice::ReadOnly));
  const QJsonObject served = page.command(
      {{"do", "evaluate"},
       {"script",
        "(async () => { const l = document.querySelector('link[rel=icon]');"
        " const b = new Uint8Array(await (await fetch(l.href)).arrayBuffer());"
        " return [new URL(l.href).origin === location.origin, Array.from(b).join(',')]; })()"}});
  const QJsonArray value = served["value"].toArray();
  EXPECT_TRUE(value.at(0).toBool()) << "the icon comes from another address";
  QStringList bytes;
  for (const char b : icon.readAll()) bytes << QString::number(static_cast<unsigned char>(b));
  EXPECT_EQ(value.at(1).toString(), bytes.join(','));

  EXPECT_TRUE(complaints(page).empty()) << testing::PrintToString(complaints(page));

  // Nothing from any other address: every request the page made went to its own server (or
  // is a picture written into the page itself).
  const QJsonObject asked = page.command({{"do", "requests"}});
  const QString origin = asked["origin"].toString() + "/";
  int own = 0;
  for (const QJsonValue& url : asked["requests"].toArray()) {
    const QString u = url.toString();
    EXPECT_TRUE(u.startsWith(origin) || u.startsWith(QStringLiteral("data:"))) << u.toStdString();
    own += u.startsWith(origin) ? 1 : 0;
  }
  EXPECT_GE(own, 5) << "the page, its script, style, program and icon";
}

TEST(PopupMenu, RightClickOpensTheGamesMenuNotTheBrowsers) {
  const Page page;
  ASSERT_TRUE(page.started()) << page.why();
  // The browser's own menu would leave no trace on the page; a page whose right-click is
  // left to the browser gets the contextmenu event not cancelled.
  ASSERT_TRUE(page.command({{"do", "evaluate"},
                            {"script",
                             "window.__menus = []; document.addEventListener('contextmenu',"
                             " (e) => window.__menus.push(e.defaultPrevented)); true"}})["ok"]
                  .toBool());
  page.rightClick(560, 480);
  ASSERT_TRUE(e2e::waitUntil([&] { return !page.otherWindows().empty(); }, e2e::kPatience))
      << "no menu after a right-click";
  const QJsonObject menus = page.command({{"do", "evaluate"}, {"script", "window.__menus"}});
  ASSERT_EQ(menus["value"].toArray().size(), 1);
  EXPECT_TRUE(menus["value"].toArray().at(0).toBool()) << "the browser's menu was let through";
  page.keys({"ArrowDown", "ArrowDown", "Enter"});  // "ХОД!", then "Новая игра"
  Replay replay;
  game::NewGame(replay.match);
  EXPECT_EQ(waitForBoard(page, replay.match), 0) << replay.match;
  EXPECT_EQ(page.read(e2e::Edit7), "Ход: зелёных");
}

TEST(Turn, SelectMoveHoverFireAndPass) {
  const Page page;
  ASSERT_TRUE(page.started()) << page.why();
  Replay replay;
  ASSERT_TRUE(dealNewGame(page, replay));

  // Green's tank 2 is selected: its highlighted bitmap, its numbers.
  const game::Tank two = replay.match.tank(2);
  page.click(cell(two.column, two.row));
  game::ClickTank(replay.match, 2);
  EXPECT_EQ(waitForBoard(page, replay.match), 0) << replay.match;
  EXPECT_EQ(page.read(e2e::Edit4), decimal(two.life));
  EXPECT_EQ(page.read(e2e::Edit5), decimal(two.power));
  EXPECT_EQ(page.read(e2e::Edit6), decimal(two.radius));
  EXPECT_EQ(page.read(e2e::LabeledEdit4), "есть");

  // One cell up spends the move; the arrows grey out.
  page.click(e2e::kUpButton);
  game::MoveUp(replay.match);
  ASSERT_EQ(replay.match.tank(2).row, two.row - 1);
  EXPECT_EQ(waitForBoard(page, replay.match), 0) << replay.match;
  EXPECT_EQ(page.read(e2e::LabeledEdit4), "нет");

  // Hovering a tank shows its numbers.
  const game::Tank five = replay.match.tank(5);
  for (const int n : {5, 1}) {
    const game::Tank& t = replay.match.tank(n);
    page.hover(cell(t.column, t.row));
    SCOPED_TRACE("hovering tank " + decimal(n));
    EXPECT_EQ(page.read(e2e::LabeledEdit1), decimal(t.life));
    EXPECT_EQ(page.read(e2e::LabeledEdit2), decimal(t.power));
    EXPECT_EQ(page.read(e2e::LabeledEdit3), decimal(t.radius));
  }

  // "ХОД!" hands the turn to red and clears the selection.
  ASSERT_TRUE(page.choose(PopupItem::Pass));
  game::PassTurn(replay.match);
  EXPECT_EQ(waitForBoard(page, replay.match), 0) << replay.match;
  EXPECT_EQ(page.read(e2e::Edit7), "Ход: красных");
  EXPECT_EQ(page.read(e2e::LabeledEdit4), "есть");

  // Red's tank 5 fires at tank 2 seven rows away, at exactly its radius.
  page.click(cell(five.column, five.row));
  game::ClickTank(replay.match, 5);
  const game::Tank& hit = replay.match.tank(2);
  ASSERT_TRUE(game::ClickIsShot(replay.match, 2)) << replay.match;
  // The cross-hair over the enemy tanks tank 5 can hit now, and only there.
  for (const int n : {2, 3, 1, 6}) {
    const game::Tank& t = replay.match.tank(n);
    page.hover(cell(t.column, t.row));
    EXPECT_EQ(page.state().windows.front().cursor,
              game::ClickIsShot(replay.match, n) ? "crosshair" : "default")
        << "over tank " << n;
  }
  page.click(cell(hit.column, hit.row));
  game::ClickTank(replay.match, 2);
  page.moveTo(600, 470);
  page.hover(cell(hit.column, hit.row));
  EXPECT_EQ(page.read(e2e::LabeledEdit1), decimal(replay.match.tank(2).life));
  EXPECT_LT(replay.match.tank(2).life, two.life);
  EXPECT_EQ(waitForBoard(page, replay.match), 0) << replay.match;
}

TEST(DebugPanel, ShowsItsFieldsAndGrantsMoves) {
  const Page page;
  ASSERT_TRUE(page.started()) << page.why();
  ASSERT_TRUE(page.choose(PopupItem::DebugShow));
  Replay replay;
  ASSERT_TRUE(dealNewGame(page, replay));
  EXPECT_EQ(page.read(e2e::Edit1), "0");
  EXPECT_EQ(page.read(e2e::Edit13), "Edit13");
  page.click(e2e::kButton1);
  EXPECT_EQ(page.read(e2e::Edit13), "10");
  replay.match.moveCounter += 10;
  replay.match.freeMove = 1;
  const game::Tank& one = replay.match.tank(1);
  page.click(cell(one.column, one.row));
  game::ClickTank(replay.match, 1);
  EXPECT_EQ(page.read(e2e::Edit1), "1");
  // Two moves in one turn, which only the granted budget allows.
  for (int i = 0; i < 2; ++i) {
    page.click(e2e::kRightButton);
    game::MoveRight(replay.match);
  }
  EXPECT_EQ(waitForBoard(page, replay.match), 0) << replay.match;
  EXPECT_EQ(page.read(e2e::Edit2), decimal(replay.match.moveCounter));
}

// The computer plays until a side is defeated, in the page and in the replay alike; the
// victory is announced once.
TEST(Victory, ComputerTurnsEndTheSecondDealInAModalBoxAndPlayGoesOn) {
  const Page page;
  ASSERT_TRUE(page.started()) << page.why();
  Replay replay;
  // The first deal of a run the computer never ends; the second it does.
  for (int deal = 0; deal < 2; ++deal) {
    ASSERT_TRUE(page.choose(PopupItem::NewGame));
    game::NewGame(replay.match);
  }
  ASSERT_EQ(waitForBoard(page, replay.match), 0) << replay.match;
  int turns = 0;
  while (!game::SideDefeated(replay.match, game::Green) &&
         !game::SideDefeated(replay.match, game::Red)) {
    ASSERT_LT(turns, 200) << "the computer does not end this match:\n" << replay.match;
    game::ComputerTurn(replay.match, [] {});
    ++turns;
  }
  page.sweepImage8(turns);
  ASSERT_TRUE(page.waitForBox()) << "no victory message after " << turns << " computer turns";
  ASSERT_TRUE(game::SideDefeated(replay.match, game::Green))
      << "the plan no longer ends in red's victory";
  const std::vector<std::string> said = page.boxTexts();
  EXPECT_NE(std::ranges::find(said, "Красные выиграли!"), said.end())
      << testing::PrintToString(said);
  // Out of Image8's way while the box is open, so no further turn is played.
  page.moveTo(600, 470);
  ASSERT_TRUE(page.dismissBox());
  EXPECT_EQ(waitForBoard(page, replay.match), 0) << replay.match;
  EXPECT_FALSE(e2e::waitUntil([&] { return !page.otherWindows().empty(); }, 1s, 100ms))
      << "a second message after the victory";
  ASSERT_TRUE(page.choose(PopupItem::NewGame));
  game::NewGame(replay.match);
  EXPECT_EQ(waitForBoard(page, replay.match), 0) << replay.match;
  EXPECT_EQ(page.read(e2e::Edit7), "Ход: зелёных");
}

TEST(Failure, MissingTankBitmapIsReportedAndPlayGoesOn) {
  const std::string missing = "жуклонз1.bmp";
  const Page page;
  ASSERT_TRUE(page.started()) << page.why();
  ASSERT_TRUE(page.remove(missing));
  Replay replay;
  ASSERT_TRUE(page.choose(PopupItem::NewGame));
  game::NewGame(replay.match);
  ASSERT_TRUE(page.waitForBox()) << "no error box";
  const std::vector<std::string> said = page.boxTexts();
  EXPECT_NE(std::ranges::find(said, "Cannot open file " + missing), said.end())
      << testing::PrintToString(said);

  // The box is modal, and the window's timers tick on under it: the status refresh shows the
  // dealt tanks' pictures (their built-in ones, as no bitmap was read) where the board was
  // empty, and a click on tank 2 selects nothing.
  const Rect box = page.otherWindows().front().area;
  const Rect boxInClient{box.left - page.clientLeft(), box.top - page.clientTop() - 30, box.width,
                         box.height + 30};  // with its title bar
  const QImage empty = e2e::expectedBoard(game::MatchState{}, e2e::background(page.clientShot()));
  const auto apart = [](const Rect& a, const Rect& b) {
    return a.left + a.width <= b.left || b.left + b.width <= a.left || a.top + a.height <= b.top ||
           b.top + b.height <= a.top;
  };
  int looked = 0;
  for (int n = 1; n <= game::kTankCount; ++n) {
    const Rect c = cell(replay.match.tank(n).column, replay.match.tank(n).row);
    if (!apart(c, boxInClient)) continue;
    ++looked;
    EXPECT_TRUE(e2e::waitUntil(
        [&] {
          const QImage shot = page.clientShot().copy(c.left, c.top, c.width, c.height);
          return e2e::imageDifference(shot, empty.copy(c.left, c.top, c.width, c.height)) > 0;
        },
        e2e::kPatience, 100ms))
        << "tank " << n << " not shown while the box is open";
  }
  EXPECT_GT(looked, 0) << "the box hides every tank";
  const game::Tank& two = replay.match.tank(2);
  ASSERT_TRUE(apart(cell(two.column, two.row), boxInClient));
  page.click(cell(two.column, two.row));
  ASSERT_TRUE(page.dismissBox());
  EXPECT_FALSE(e2e::waitUntil([&] { return !page.otherWindows().empty(); }, 1s, 100ms))
      << "the click under the box reached the window";
  EXPECT_EQ(page.read(e2e::Edit4), "0") << "tank 2 was selected under the box";

  // The deal stands as far as the command got: hovering tank 2 shows its dealt numbers.
  page.hover(cell(two.column, two.row));
  EXPECT_EQ(page.read(e2e::LabeledEdit1), decimal(two.life));

  // With the file back the next game is drawn in full and nothing is reported.
  ASSERT_TRUE(page.restore(missing));
  ASSERT_TRUE(page.choose(PopupItem::NewGame));
  game::NewGame(replay.match);
  EXPECT_EQ(waitForBoard(page, replay.match), 0) << replay.match;
  EXPECT_TRUE(page.otherWindows().empty());
}

struct ExitCase {
  const char* name;
  bool (*exit)(const Page&);
};

void PrintTo(const ExitCase& c, std::ostream* out) {
  *out << c.name;
}

class Exit : public ::testing::TestWithParam<ExitCase> {};

TEST_P(Exit, EndsTheGameAndThePageOffersToStartAgain) {
  const Page page;
  ASSERT_TRUE(page.started()) << page.why();
  Replay replay;
  ASSERT_TRUE(dealNewGame(page, replay));
  ASSERT_TRUE(GetParam().exit(page));
  PageState state;
  ASSERT_TRUE(e2e::waitUntil(
      [&] {
        state = page.state();
        return state.ended;
      },
      e2e::kPatience, 100ms))
      << "the page does not say the game has ended";
  EXPECT_EQ(state.endedText, "Игра окончена. Начать снова");
  EXPECT_EQ(state.exitCode, "0");
  EXPECT_TRUE(state.windows.empty() ||
              page.command({{"do", "evaluate"},
                            {"script", "document.getElementById('screen').hidden"}})["value"]
                  .toBool())
      << "the game's last picture is still shown";

  // "Начать снова" starts a fresh game: the window with an empty board again.
  page.command({{"do", "evaluate"}, {"script", "document.getElementById('again').click(); true"}});
  ASSERT_TRUE(e2e::waitUntil(
      [&] {
        const PageState again = page.state();
        return !again.ended && !again.windows.empty() &&
               again.windows.front().area.width == e2e::kClientWidth;
      },
      e2e::kPatience, 100ms))
      << "no game after \"Начать снова\"";
  EXPECT_EQ(waitForBoard(page, game::MatchState{}), 0);
}

INSTANTIATE_TEST_SUITE_P(
    BothCommands, Exit,
    ::testing::Values(ExitCase{"PopupMenu",
                               [](const Page& p) { return p.choose(PopupItem::Exit); }},
                      ExitCase{"MenuBarGame", [](const Page& p) { return p.chooseGameExit(); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace web
