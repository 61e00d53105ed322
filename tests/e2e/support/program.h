// The real zhuklony on the test's display, and a player's hands and eyes on it:
// clicks and keys through xdotool, fields through the clipboard, the screen through
// screenshots, windows through xwininfo, message boxes through AT-SPI. The Windows
// program runs under Wine, which bridges its clipboard to the display's; there its message
// boxes are read by copying them (ctrl+c), as on Windows.
#pragma once

#include <QImage>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "process.h"
#include "ui/layout.h"

namespace e2e {

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int centerX() const { return left + width / 2; }
  int centerY() const { return top + height / 2; }
};

// A control's place in the client area, as the window's layout table gives it.
Rect placeOf(const char* name);

// The fields the tests read, at their places in the client area.
struct Field {
  const char* name;
  Rect rect;
};
inline Field field(const char* name) {
  return {name, placeOf(name)};
}
inline const Field LabeledEdit1 = field("LabeledEdit1");
inline const Field LabeledEdit2 = field("LabeledEdit2");
inline const Field LabeledEdit3 = field("LabeledEdit3");
inline const Field Edit7 = field("Edit7");
inline const Field LabeledEdit4 = field("LabeledEdit4");
inline const Field Edit1 = field("Edit1");  // debug panel: selected tank
inline const Field Edit2 = field("Edit2");  // debug panel: move budget
inline const Field Edit4 = field("Edit4");
inline const Field Edit5 = field("Edit5");
inline const Field Edit6 = field("Edit6");
inline const Field Edit13 = field("Edit13");

// Controls the tests click or hover.
inline const Rect kUpButton = placeOf("SpeedButton1");
inline const Rect kLeftButton = placeOf("SpeedButton2");
inline const Rect kRightButton = placeOf("SpeedButton3");
inline const Rect kDownButton = placeOf("SpeedButton4");
inline const Rect kImage8 = placeOf("Image8");
inline const Rect kButton1 = placeOf("Button1");

inline const int kClientWidth = layout::window().clientWidth;
inline const int kClientHeight = layout::window().clientHeight;

// The cell of a tank on the board, in client coordinates.
inline Rect cell(int column, int row) {
  return {layout::cellSize * column, layout::cellSize * row, layout::cellSize, layout::cellSize};
}

struct WindowInfo {
  std::string id;
  std::string name;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool overrideRedirect = false;
};

// A shot of an X display's screen (empty: the test's own), or of that part of it, as RGB32;
// a null image when none could be taken.
QImage screenshot(const std::string& display = {}, const std::optional<Rect>& part = {});

// The windows of process `pid` mapped on an X display (empty: the test's own).
std::vector<WindowInfo> mappedWindows(pid_t pid, const std::string& display = {});

enum class PopupItem { Pass, NewGame, Exit, DebugShow, DebugHide, Komp };

class Program {
 public:
  struct Options {
    std::vector<std::string> missingBitmaps = {};  // left out of the scratch folder
    // The command and its folder; empty: the built program, in a fresh folder with the
    // twelve tank bitmaps.
    std::vector<std::string> command = {};
    std::filesystem::path workingDirectory = {};
    std::vector<std::string> extraEnvironment = {};  // "NAME=value"
    int scale = 1;  // QT_SCALE_FACTOR it runs with: screen pixels per window pixel
    std::vector<std::string> launcher = {};  // runs the command, e.g. with fewer rights
    // Under Wine: the prefix it runs in; empty: a copy of the test run's own.
    std::filesystem::path winePrefix = {};
  };

  // Starts the program and waits for its window. started() tells whether that worked;
  // why() tells what went wrong.
  explicit Program(const Options& options);
  Program() : Program(Options{}) {}
  ~Program();  // kills it if it still runs and removes its folders
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool started() const { return started_; }
  const std::string& why() const { return why_; }
  const WindowInfo& mainWindow() const { return main_; }
  std::vector<WindowInfo> visibleWindows() const;
  bool hasPopupWindow() const;
  // The program's working folder, where it looks for the tank bitmaps.
  const std::filesystem::path& folder() const { return folder_; }
  std::string log() const;

  // Input at client coordinates.
  void click(int x, int y) const;
  void click(const Rect& r) const { click(r.centerX(), r.centerY()); }
  void moveTo(int x, int y) const;
  // Moves the pointer there and waits until the program has taken the move, so that a later
  // move cannot replace it (Qt keeps only the last of the moves it finds waiting, and a
  // program slowed by a busy machine finds several).
  void hover(int x, int y) const;
  void hover(const Rect& r) const { hover(r.centerX(), r.centerY()); }
  void keys(const std::vector<std::string>& names) const;

  // Right-click on the empty background; true once the menu's window is up.
  bool openPopupMenu() const;
  // Two right-clicks at one spot, quick enough to make a double-click.
  void doubleRightClick(int x, int y) const;
  // Opens the pop-up menu and picks the item with the keyboard.
  bool choose(PopupItem item) const;
  // "Игра" in the menu bar, then "Выход".
  bool chooseGameExit() const;

  // Triple-click, ctrl+a, ctrl+c, and what the clipboard then holds.
  std::string read(const Field& field) const;

  QImage clientShot() const;  // kClientWidth x kClientHeight times the scale, RGB32
  QImage windowShot() const;  // the whole window with its menu bar

  // Message boxes open now, by their text; waiting for one returns its text.
  std::vector<std::string> messageBoxes() const;
  std::optional<std::string> waitForMessageBox(std::chrono::milliseconds timeout) const;
  // Return on the box, then waits until no box is left.
  bool dismissMessageBox() const;

  // Moves the pointer n times over Image8, one mouse-move event each, and waits after
  // each until the program has taken the event from the display.
  void sweepImage8(int n) const;

  bool running() const { return process_ && process_->running(); }
  pid_t pid() const { return process_ ? process_->pid() : -1; }
  std::optional<int> waitForExit(std::chrono::milliseconds timeout) const;

 private:
  int screenX(int x) const { return main_.left + x * scale_; }
  int screenY(int y) const { return clientTop_ + y * scale_; }
  QImage grab(int left, int top, int width, int height) const;
  void syncWithProgram() const;
  // Copies with ctrl+c what has the keyboard now (after `select`, e.g. ctrl+a); nothing when
  // no copy came.
  std::optional<std::string> copyFocused(const std::vector<std::string>& select) const;

  std::filesystem::path scratch_;
  std::filesystem::path folder_;      // the program's working folder, inside scratch_
  std::filesystem::path winePrefix_;  // under Wine
  bool ownsWinePrefix_ = false;       // a copy of the run's, removed with the scratch folder
  std::unique_ptr<Child> process_;
  WindowInfo main_;
  int clientTop_ = 0;
  int scale_ = 1;
  bool started_ = false;
  mutable bool ownsClipboard_ = false;  // the program, since its last copy
  std::string why_;
};

// Whether the program under test is a Windows program, run by Wine.
bool underWine();
// A fresh prefix for one run: a copy (of hard links) of the test run's; empty when none
// could be made. Removed with removeWineRowPrefix, once its wineserver has ended.
std::filesystem::path wineRowPrefix();
void removeWineRowPrefix(const std::filesystem::path& prefix);

// After an exit command: the program ends, with exit code 0.
void expectExitCodeZero(const Program& program);

}  // namespace e2e
