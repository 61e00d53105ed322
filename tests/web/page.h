// The game's page in Debian's Chromium, driven as a player would: the built page's folder
// served on 127.0.0.1, a headless Chromium kept off the network (browser.mjs, through the
// DevTools protocol), clicks and keys at the window's client coordinates, fields read through
// the clipboard, the page's pixels through screenshots, its file system changed from outside.
#pragma once

#include <QImage>
#include <QJsonObject>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/support/e2e.h"

class QProcess;

namespace web {

using e2e::Rect;

// A Qt window shown on the page: the area Qt draws it in (menu bar and client area for the
// main window) and its title.
struct PageWindow {
  std::string title;
  std::string cursor;  // the CSS cursor its contents show
  Rect area;
};

struct PageState {
  std::string title;
  bool ended = false;  // "the game has ended", offered to start again
  std::string endedText;
  std::string exitCode;             // the program's, once it has ended
  std::vector<PageWindow> windows;  // in the order Qt made them: the main window first
};

class Page {
 public:
  Page();  // serves the page, opens it and waits for the game's window
  ~Page();
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;

  bool started() const { return started_; }
  const std::string& why() const { return why_; }

  // Input at client coordinates of the main window.
  void click(int x, int y) const;
  void click(const Rect& r) const { click(r.centerX(), r.centerY()); }
  void moveTo(int x, int y) const;
  void hover(const Rect& r) const { moveTo(r.centerX(), r.centerY()); }
  void keys(const std::vector<std::string>& names) const;
  void rightClick(int x, int y) const;
  void clickPage(int x, int y) const;  // at page coordinates

  bool choose(e2e::PopupItem item) const;
  bool chooseGameExit() const;
  std::string read(const e2e::Field& field) const;
  void sweepImage8(int n) const;

  QImage clientShot() const;
  QImage windowShot() const;
  PageState state() const;
  // Windows besides the main one, the menus' and the boxes'.
  std::vector<PageWindow> otherWindows() const;
  bool waitForBox() const;  // a window with a title besides the main one
  // The texts Qt's accessibility layer gives a screen reader for the first window besides the
  // main one (a box: its title, its message, its button), as the desktop tests read boxes
  // through AT-SPI.
  std::vector<std::string> boxTexts() const;
  bool dismissBox() const;  // clicks its button, then waits until it is gone
  // What the page said on its console and its errors, one line each.
  std::vector<std::string> messages() const;

  // The page's file system: a tank bitmap taken out of the working folder, and put back.
  bool remove(const std::string& name) const;
  bool restore(const std::string& name) const;

  QJsonObject command(QJsonObject command) const;
  int clientLeft() const { return clientLeft_; }
  int clientTop() const { return clientTop_; }
  int windowTop() const { return windowTop_; }

 private:
  std::unique_ptr<QProcess> server_;
  std::unique_ptr<QProcess> browser_;
  std::string scratch_;
  int clientLeft_ = 0;
  int clientTop_ = 0;
  int windowTop_ = 0;
  bool started_ = false;
  std::string why_;
};

// Waits until the page's board shows the match; the differing pixels of the last look. A board
// that never matches is saved beside what was expected.
int waitForBoard(const Page& page, const game::MatchState& match);
::testing::AssertionResult dealNewGame(const Page& page, e2e::Replay& replay);

}  // namespace web
