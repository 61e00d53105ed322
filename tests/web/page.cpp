/*
 * Drives the built page from a test through two child processes: a static file server, and a node
 * script that takes each command as one line of JSON on its input and answers with one line on its
 * output. The constructor starts them in that order, then measures where the game's window lies,
 * so client coordinates mean nothing until started() is true. Actions and queries go through
 * command(), which blocks until the answer or a time limit. An answer does not prove the page has
 * caught up, so choose(), read(), dismissBox() and waitForBoard() poll for the visible effect.
 */
#include "page.h"

#include <QByteArray>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <thread>

#include "game/new_game.h"

namespace web {

using e2e::kPatience;
using e2e::waitUntil;
using namespace std::chrono_literals;

namespace {

// A text the game never shows, on the clipboard before each copy, so that a copy that did not
// happen cannot pass for one.
const char* const kSentinel = "-- nothing copied --";

// Together with the process id it keeps scratch folders apart: the first two pages of process 4711
// use .scratch-4711-0 and .scratch-4711-1.
int counter = 0;

// QJsonValue::toInt gives 0 for a missing value and for one that is not a whole number, so the
// script has to send whole pixels.
Rect rectOf(const QJsonObject& o) {
  return {o["left"].toInt(), o["top"].toInt(), o["width"].toInt(), o["height"].toInt()};
}

}  // namespace

// A step that fails returns early with its reason in why_ and started_ still false. Nothing is
// thrown, so the destructor still runs and stops whatever was started.
Page::Page() : server_(std::make_unique<QProcess>()), browser_(std::make_unique<QProcess>()) {
  scratch_ = std::string(SCREENSHOT_DIR "/.scratch-") + std::to_string(::getpid()) + "-" +
             std::to_string(counter++);
  std::filesystem::create_directories(scratch_);
  // Any static server serves the page; Python's knows application/wasm. Port 0: a free one.
  server_->setProgram(QStringLiteral("python3"));
  // With -u Python does not buffer its output; into a pipe, the line naming the port could
  // otherwise sit unsent. That line is the one place the port can be learnt from, as the system
  // picks it.
  server_->setArguments({"-u", "-m", "http.server", "--bind", "127.0.0.1", "--directory",
                         QStringLiteral(PAGE_DIR), "0"});
  server_->start();
  QByteArray said;
  const QRegularExpression port(QStringLiteral("port (\\d+)"));
  QRegularExpressionMatch match;
  const bool serving = waitUntil(
      [&] {
        // No event loop runs here, so this wait is what brings the server's output into the
        // QProcess. It returns as soon as something arrives, after 100 ms at the latest.
        server_->waitForReadyRead(100);
        said += server_->readAllStandardOutput();
        match = port.match(QString::fromUtf8(said));
        return match.hasMatch();
      },
      kPatience);
  if (!serving) {
    why_ = "the page's server did not start: " + said.toStdString();
    return;
  }
  const QString address = QStringLiteral("http://127.0.0.1:%1/").arg(match.captured(1));
  const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
  if (chromium.isEmpty()) {
    why_ = "no chromium on the PATH";
    return;
  }
  browser_->setProgram(QStringLiteral("node"));
  browser_->setArguments({QStringLiteral(BROWSER_SCRIPT), address, chromium});
  // The script's errors go straight to the test's own error output, which leaves its standard
  // output to the answers command() parses.
  browser_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  browser_->start();
  if (!browser_->waitForStarted(10000)) {
    why_ = "node did not start: " + browser_->errorString().toStdString();
    return;
  }
  // Must come after waitForStarted: command() refuses to write unless the process is already
  // running.
  const QJsonObject opened = command({{"do", "open"}});
  if (!opened["ok"].toBool()) {
    why_ = "the page did not open: " + opened["error"].toString().toStdString();
    return;
  }
  PageState seen;
  const bool shown = waitUntil(
      [&] {
        seen = state();
        // A window may be listed before it has its final size; the offsets below are right only
        // once it is as wide as the client area.
        return !seen.windows.empty() && seen.windows.front().area.width == e2e::kClientWidth;
      },
      kPatience, 100ms);
  if (!shown) {
    why_ = "the game's window did not show";
    return;
  }
  const Rect area = seen.windows.front().area;
  clientLeft_ = area.left;
  windowTop_ = area.top;
  // The client area fills the bottom of the window and the menu bar takes the rest. With top 10,
  // height 520 and a client height of 500, the client area starts at 30.
  clientTop_ = area.top + area.height - e2e::kClientHeight;
  started_ = true;
}

Page::~Page() {
  // A failed row keeps what the page showed at its end.
  if (started_ && ::testing::Test::HasFailure()) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name() + "-page";
    // Parameterised tests have slashes in their names, which would be taken for folders in a file
    // name.
    std::replace(name.begin(), name.end(), '/', '-');
    e2e::save(windowShot(), name);
  }
  if (browser_->state() != QProcess::NotRunning) {
    command({{"do", "close"}});
    // Five seconds to leave by itself, then it is killed; the second wait collects the killed
    // process and returns at once if it has already ended.
    if (!browser_->waitForFinished(5000)) browser_->kill();
    browser_->waitForFinished(2000);
  }
  server_->kill();
  server_->waitForFinished(2000);
  std::error_code ignored;
  // The overload with an error code reports a failure instead of throwing, which a destructor must
  // not do.
  std::filesystem::remove_all(scratch_, ignored);
}

// One round trip. An answer that says it failed is recorded as a test failure here, so callers
// need not repeat it; a missing browser or a missing answer is only returned, with "ok" false. It
// is const because it changes the process behind the pointer, not the Page's own members.
QJsonObject Page::command(QJsonObject c) const {
  if (browser_->state() != QProcess::Running) return {{"ok", false}, {"error", "no browser"}};
  // Compact JSON holds no raw line break, even for texts that contain one, so the newline added
  // here marks the end of the command.
  browser_->write(QJsonDocument(c).toJson(QJsonDocument::Compact) + "\n");
  browser_->waitForBytesWritten(5000);
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!browser_->canReadLine() && std::chrono::steady_clock::now() < deadline) {
    // waitForReadyRead is also false when a second merely passes in silence, so only a process
    // that has stopped ends the loop early. A full line it left behind is still read below.
    if (!browser_->waitForReadyRead(1000) && browser_->state() != QProcess::Running) break;
  }
  if (!browser_->canReadLine()) return {{"ok", false}, {"error", "the browser did not answer"}};
  const QJsonObject answer = QJsonDocument::fromJson(browser_->readLine()).object();
  if (!answer["ok"].toBool()) {
    ADD_FAILURE() << c["do"].toString().toStdString() << ": "
                  << answer["error"].toString().toStdString();
  }
  return answer;
}

void Page::clickPage(int x, int y) const {
  command({{"do", "click"}, {"x", x}, {"y", y}});
}

void Page::click(int x, int y) const {
  clickPage(clientLeft_ + x, clientTop_ + y);
}

void Page::rightClick(int x, int y) const {
  command({{"do", "click"}, {"x", clientLeft_ + x}, {"y", clientTop_ + y}, {"button", "right"}});
}

void Page::moveTo(int x, int y) const {
  command({{"do", "move"}, {"x", clientLeft_ + x}, {"y", clientTop_ + y}});
}

void Page::keys(const std::vector<std::string>& names) const {
  QJsonArray list;
  for (const std::string& name : names) list.append(QString::fromStdString(name));
  command({{"do", "keys"}, {"keys", list}});
}

bool Page::choose(e2e::PopupItem item) const {
  // On the empty background right of the board, below the fields.
  rightClick(560, 480);
  if (!waitUntil([&] { return !otherWindows().empty(); }, kPatience)) {
    ADD_FAILURE() << "the pop-up menu did not open";
    return false;
  }
  // The items: "ХОД!", "Новая игра", separator, "Выход", "ОТЛАДКА" ("Есть", "НЕТ"), "Komp".
  using e2e::PopupItem;
  // Nothing is selected when the menu opens, so the first Down lands on the first item. The arrows
  // skip the separator: "Выход" is the fourth entry but takes three Downs. ArrowRight opens the
  // submenu with "Есть" already selected, hence no further Down for it and one for "НЕТ".
  switch (item) {
    case PopupItem::Pass:
      keys({"ArrowDown", "Enter"});
      break;
    case PopupItem::NewGame:
      keys({"ArrowDown", "ArrowDown", "Enter"});
      break;
    case PopupItem::Exit:
      keys({"ArrowDown", "ArrowDown", "ArrowDown", "Enter"});
      break;
    case PopupItem::DebugShow:
      keys({"ArrowDown", "ArrowDown", "ArrowDown", "ArrowDown", "ArrowRight", "Enter"});
      break;
    case PopupItem::DebugHide:
      keys(
          {"ArrowDown", "ArrowDown", "ArrowDown", "ArrowDown", "ArrowRight", "ArrowDown", "Enter"});
      break;
    case PopupItem::Komp:
      keys({"ArrowDown", "ArrowDown", "ArrowDown", "ArrowDown", "ArrowDown", "Enter"});
      break;
  }
  const bool closed = waitUntil(
      [&] {
        for (const PageWindow& w : otherWindows()) {
          // Waiting for no other window at all would be wrong, as the chosen item may itself open
          // a box, which has a title.
          if (w.title.empty()) return false;  // a menu has no title bar
        }
        return true;
      },
      kPatience);
  if (!closed) ADD_FAILURE() << "the pop-up menu stayed open";
  return closed;
}

bool Page::chooseGameExit() const {
  // "Игра" is the first entry of the menu bar, above the client area.
  clickPage(clientLeft_ + 15, (windowTop_ + clientTop_) / 2);
  if (!waitUntil([&] { return !otherWindows().empty(); }, kPatience)) {
    ADD_FAILURE() << "the menu \"Игра\" did not open";
    return false;
  }
  // The list starts with a separator, so the first Down lands on "Выход".
  keys({"ArrowDown", "Enter"});
  // True says only that the keys were sent; what follows from them is left for the caller to wait
  // for.
  return true;
}

std::string Page::read(const e2e::Field& field) const {
  command({{"do", "setClipboard"}, {"text", kSentinel}});
  command({{"do", "click"},
           {"x", clientLeft_ + field.rect.centerX()},
           {"y", clientTop_ + field.rect.centerY()},
           {"count", 3}});
  // Copies what the triple click above selected. The clipboard may change a little later, hence
  // the polling; on a timeout the result is an empty string and a recorded failure.
  command({{"do", "copy"}});
  std::string text;
  const bool copied = waitUntil(
      [&] {
        text = command({{"do", "clipboard"}})["text"].toString().toStdString();
        return text != kSentinel;
      },
      kPatience, 50ms);
  if (!copied) ADD_FAILURE() << "nothing was copied from " << field.name;
  return copied ? text : std::string();
}

void Page::sweepImage8(int n) const {
  for (int i = 0; i < n; ++i) {
    // Alternates between two points so that each step is a real movement: for n = 3 the offsets
    // are 8, 20, 8.
    const int offset = i % 2 == 0 ? 8 : 20;
    moveTo(e2e::kImage8.left + offset, e2e::kImage8.top + offset);
  }
}

QImage Page::clientShot() const {
  const std::string path = scratch_ + "/client.png";
  command({{"do", "shot"},
           {"path", QString::fromStdString(path)},
           {"x", clientLeft_},
           {"y", clientTop_},
           {"width", e2e::kClientWidth},
           {"height", e2e::kClientHeight}});
  // One fixed pixel format, whatever the PNG was stored in. A file that could not be loaded gives
  // a null image.
  return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
}

QImage Page::windowShot() const {
  const std::string path = scratch_ + "/window.png";
  command({{"do", "shot"},
           {"path", QString::fromStdString(path)},
           {"x", 0},
           {"y", 0},
           {"width", 1024},
           {"height", 768}});
  return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
}

PageState Page::state() const {
  const QJsonObject s = command({{"do", "page"}});
  PageState state;
  state.title = s["title"].toString().toStdString();
  state.ended = s["ended"].toBool();
  // simplified() turns line breaks and runs of spaces into single spaces, so the layout of the
  // text does not matter to a comparison.
  state.endedText = s["endedText"].toString().simplified().toStdString();
  state.exitCode = s["exitCode"].toString().toStdString();
  for (const QJsonValue& w : s["windows"].toArray()) {
    const QJsonObject o = w.toObject();
    state.windows.push_back(
        {o["title"].toString().toStdString(), o["cursor"].toString().toStdString(), rectOf(o)});
  }
  return state;
}

std::vector<PageWindow> Page::otherWindows() const {
  std::vector<PageWindow> windows = state().windows;
  // Drops the main window. The list is empty when the command failed, and erasing from an empty
  // vector is undefined.
  if (!windows.empty()) windows.erase(windows.begin());
  return windows;
}

bool Page::waitForBox() const {
  return waitUntil(
      [&] {
        for (const PageWindow& w : otherWindows()) {
          if (!w.title.empty()) return true;
        }
        return false;
      },
      kPatience, 50ms);
}

std::vector<std::string> Page::boxTexts() const {
  const QJsonArray windows = command({{"do", "spoken"}})["windows"].toArray();
  std::vector<std::string> texts;
  // Entry 0 belongs to the main window, so fewer than two means there is no box to read.
  if (windows.size() < 2) return texts;
  for (const QJsonValue& t : windows.at(1).toArray()) texts.push_back(t.toString().toStdString());
  return texts;
}

bool Page::dismissBox() const {
  // Its one button, centred at the bottom, clicked: in Qt's page a click on the window below
  // a box takes the keyboard from the box for good (not on the desktop), so Return would not
  // reach it.
  const std::vector<PageWindow> others = otherWindows();
  // Nothing open counts as dismissed, so it does not wait for a box that is still to come; call
  // waitForBox() first.
  if (others.empty()) return true;
  const Rect box = others.front().area;
  // Aims 27 pixels above the lower edge: a box at top 200 with height 120 is clicked at y = 293.
  clickPage(box.centerX(), box.top + box.height - 27);
  return waitUntil([&] { return otherWindows().empty(); }, kPatience, 50ms);
}

std::vector<std::string> Page::messages() const {
  std::vector<std::string> lines;
  for (const QJsonValue& m : command({{"do", "messages"}})["messages"].toArray()) {
    lines.push_back(m["type"].toString().toStdString() + ": " + m["text"].toString().toStdString());
  }
  return lines;
}

bool Page::remove(const std::string& name) const {
  return command({{"do", "remove"}, {"name", QString::fromStdString(name)}})["ok"].toBool();
}

bool Page::restore(const std::string& name) const {
  return command({{"do", "restore"}, {"name", QString::fromStdString(name)}})["ok"].toBool();
}

int waitForBoard(const Page& page, const game::MatchState& match) {
  // Stands for "not compared yet" and, being nonzero, counts as a mismatch.
  int differing = -1;
  QImage shot;
  QImage expected;
  waitUntil(
      [&] {
        shot = page.clientShot();
        // Rebuilt on each round, because the background it is drawn on is taken from the shot just
        // made.
        expected = e2e::expectedBoard(match, e2e::background(shot));
        differing = e2e::differingPixels(shot, expected);
        return differing == 0;
      },
      kPatience, 50ms);
  if (differing != 0) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    std::replace(name.begin(), name.end(), '/', '-');
    e2e::save(shot, name + "-seen");
    e2e::save(expected, name + "-expected");
  }
  return differing;
}

::testing::AssertionResult dealNewGame(const Page& page, e2e::Replay& replay) {
  if (!page.choose(e2e::PopupItem::NewGame)) {
    return ::testing::AssertionFailure() << "\"Новая игра\" could not be chosen";
  }
  game::NewGame(replay.match);
  const int differing = waitForBoard(page, replay.match);
  if (differing != 0) {
    return ::testing::AssertionFailure() << differing << " pixels differ from the dealt board\n"
                                         << replay.match;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace web
