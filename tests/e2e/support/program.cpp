#include "program.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "accessibility.h"
#include "tests/support/tank_bitmaps.h"
#include "x_session.h"

namespace e2e {

// Compares the text of the names, not their addresses. A name missing from the layout throws, so a
// misspelt control cannot pass as an empty rectangle.
Rect placeOf(const char* name) {
  for (const layout::Row& row : layout::rows()) {
    if (std::string_view(row.name) == name) return {row.left, row.top, row.width, row.height};
  }
  throw std::invalid_argument(std::string("no control ") + name + " in the layout");
}

namespace {

namespace fs = std::filesystem;

// A text the program never shows, put on the clipboard before each copy so that a copy
// that did not happen can't pass for one.
constexpr const char* kSentinel = "e2e: nothing copied yet";

// Takes the rest of the line after the first occurrence of the key, without leading spaces: "
// Width: 450" with key "Width:" gives "450". A missing key gives an empty string. On a last line
// without a newline, end is npos and substr stops at the end of the text.
std::string valueAfter(const std::string& text, const std::string& key) {
  const std::size_t at = text.find(key);
  if (at == std::string::npos) return {};
  const std::size_t start = at + key.size();
  const std::size_t end = text.find('\n', start);
  std::string value = text.substr(start, end - start);
  value.erase(0, value.find_first_not_of(' '));
  return value;
}

// An empty list leaves the tool on the display the test itself uses.
std::vector<std::string> environmentFor(const std::string& display) {
  if (display.empty()) return {};
  return {"DISPLAY=" + display};
}

std::optional<WindowInfo> describeWindow(const std::string& id, const std::string& display) {
  const ToolResult info = runTool({"xwininfo", "-id", id}, 5s, environmentFor(display));
  // A window can close between being listed and being described; xwininfo then fails and the
  // window counts as not shown.
  if (!info.ok() || valueAfter(info.out, "Map State:") != "IsViewable") return std::nullopt;
  WindowInfo w;
  w.id = id;
  const std::size_t open = info.out.find('"');
  // Looking for a quote followed by a newline keeps quotes inside a title. Without an opening
  // quote, open + 1 wraps to 0 and the search is harmless, because the check below also tests
  // open.
  const std::size_t close = info.out.find("\"\n", open + 1);
  if (open != std::string::npos && close != std::string::npos) {
    w.name = info.out.substr(open + 1, close - open - 1);
  }
  w.left = std::atoi(valueAfter(info.out, "Absolute upper-left X:").c_str());
  w.top = std::atoi(valueAfter(info.out, "Absolute upper-left Y:").c_str());
  w.width = std::atoi(valueAfter(info.out, "Width:").c_str());
  w.height = std::atoi(valueAfter(info.out, "Height:").c_str());
  w.overrideRedirect = valueAfter(info.out, "Override Redirect State:") == "yes";
  return w;
}

std::string clipboard() {
  return runTool({"xclip", "-o", "-selection", "clipboard"}, 3s).out;
}

// Makes a copy and returns what the clipboard then holds; nothing when no copy came. A
// sentinel owns the clipboard until the program's copy takes it over. Under Wine the copy is
// made again every few seconds, each time after a new sentinel: on a busy machine Wine's
// bridge has been seen to leave the sentinel in place after the program's copy, and to wait
// on one copy longer than the X11 rows' patience, so it is given twice as long.
std::optional<std::string> awaitCopy(const std::function<void()>& copy,
                                     const std::filesystem::path& sentinelFile) {
  const auto deadline = Clock::now() + 2 * kPatience;  // under Wine
  std::string text;
  do {
    Child sentinel({"xclip", "-selection", "clipboard", "-i", "-quiet"},
                   Child::Options{.input = sentinelFile});
    if (!waitUntil([&] { return clipboard() == kSentinel; }, kPatience)) {
      ADD_FAILURE() << "could not put the sentinel on the clipboard";
      return std::nullopt;
    }
    copy();
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    const bool copied = waitUntil(
        [&] {
          text = clipboard();
          return text != kSentinel;
        },
        underWine() ? std::clamp(left, 0ms, std::chrono::milliseconds(3s)) : kPatience);
    sentinel.waitForExit(1s);
    if (copied) return text;
  } while (underWine() && Clock::now() < deadline);
  return std::nullopt;
}

// The outcome is dropped: input that went nowhere shows up only when a later wait runs out.
void xdotool(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "xdotool");
  runTool(arguments, 10s);
}

// Who listens on the display's sockets now, for a start that failed.
std::string displayState() {
  const char* display = getenv("DISPLAY");
  std::string out = std::string("DISPLAY=") + (display ? display : "(none)") + "\n";
  if (display == nullptr) return out;
  // Skips the colon, so ":99" gives /tmp/.X11-unix/X99. The table marks an abstract socket with
  // "@" before the same path, and ends_with below finds both kinds.
  const std::string name = std::string("/tmp/.X11-unix/X") + (display + 1);
  std::ifstream table("/proc/net/unix");
  std::string line;
  std::vector<std::pair<std::string, std::string>> sockets;  // inode, line
  while (std::getline(table, line)) {
    if (line.size() >= name.size() && line.ends_with(name)) {
      // The inode is the seventh column; a process holding the socket has a link reading
      // "socket:[inode]" in its /proc fd folder.
      std::istringstream fields(line);
      std::string slot, refs, protocol, flags, type, state, node;
      fields >> slot >> refs >> protocol >> flags >> type >> state >> node;
      sockets.emplace_back("socket:[" + node + "]", line);
    }
  }
  for (const auto& [inode, text] : sockets) {
    out += text + "\n";
    std::error_code e;
    // With the error code, entries of /proc that are no process or may not be opened yield nothing
    // instead of throwing.
    for (const auto& proc : fs::directory_iterator("/proc", e)) {
      for (const auto& fd : fs::directory_iterator(proc.path() / "fd", e)) {
        if (fs::read_symlink(fd.path(), e).string() == inode) {
          std::string args = readFile(proc.path() / "cmdline");
          std::ranges::replace(args, '\0', ' ');
          out += "  held by " + proc.path().filename().string() + ": " + args + "\n";
        }
      }
    }
  }
  out += "xdpyinfo now: " + std::to_string(runTool({"xdpyinfo"}, 5s).exitCode) + "\n";
  out += "file socket: " + std::string(fs::exists(name) ? "present" : "absent") + "\n";
  if (const char* runtime = getenv("XDG_RUNTIME_DIR")) {
    out += "xvfb.log:\n" + readFile(fs::path(runtime) / "xvfb.log");
  }
  return out;
}

}  // namespace

Program::Program(const Options& options) {
  if (!XSession::problem().empty()) {
    why_ = "no desktop: " + XSession::problem();
    return;
  }
  std::string pattern = (fs::temp_directory_path() / "zhuklony-run-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    why_ = "cannot make a scratch folder";
    return;
  }
  // The program's working folder holds the bitmaps and nothing else; the test's own
  // files lie beside it.
  scratch_ = pattern;
  scale_ = options.scale;
  if (options.workingDirectory.empty()) {
    folder_ = scratch_ / "cwd";
    fs::create_directory(folder_);
    support::copyTankBitmaps(folder_);
    for (const std::string& name : options.missingBitmaps) {
      fs::remove(folder_ / support::u8path(name));
    }
  } else {
    folder_ = options.workingDirectory;
  }
  std::ofstream(scratch_ / "sentinel") << kSentinel;

  std::vector<std::string> environment;
  std::vector<std::string> argv = options.launcher;
  if (underWine()) {
    // Each run has a wineserver of its own: Wine bridges the clipboard only to the display
    // of its prefix's first program, and every row has a display of its own. A copy of
    // links costs nothing and leaves the run's prefix as it was made.
    winePrefix_ = options.winePrefix;
    if (winePrefix_.empty()) {
      winePrefix_ = wineRowPrefix();
      ownsWinePrefix_ = !winePrefix_.empty();
      if (!ownsWinePrefix_) {
        why_ = "cannot copy the Wine prefix " ZHUKLONY_WINE_PREFIX;
        return;
      }
    }
    environment = {"WINEPREFIX=" + winePrefix_.string(), "WINEDEBUG=-all"};
    argv.push_back("wine");
  } else {
    environment = {"QT_QPA_PLATFORM=xcb", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"};
  }
  environment.insert(environment.end(), options.extraEnvironment.begin(),
                     options.extraEnvironment.end());
  if (options.command.empty()) {
    argv.push_back(ZHUKLONY_PROGRAM);
  } else {
    argv.insert(argv.end(), options.command.begin(), options.command.end());
  }
  process_ = std::make_unique<Child>(argv, Child::Options{.workingDirectory = folder_,
                                                          .extraEnvironment = environment,
                                                          .output = scratch_ / "program.log"});
  const bool shown = waitUntil(
      [&] {
        for (const WindowInfo& w : visibleWindows()) {
          if (!w.overrideRedirect) {
            main_ = w;
            return true;
          }
        }
        return !process_->running();
      },
      15s, 50ms);
  if (!shown || main_.id.empty()) {
    why_ = "no window appeared; the program said:\n" + log() + displayState();
    return;
  }
  // No window manager: the menu bar takes the top of the window, the client area the rest.
  clientTop_ = main_.top + main_.height - kClientHeight * scale_;
  started_ = true;
}

Program::~Program() {
  if (process_ && process_->running()) {
    // After a failed step that is expected; otherwise the test forgot to end the run.
    if (!::testing::Test::HasFailure()) ADD_FAILURE() << "the program was still running";
    process_->stop(500ms);
  }
  // The prefix's wineserver and the programs it keeps (its desktop, the clipboard's bridge).
  std::error_code ignored;
  if (!winePrefix_.empty())
    runTool({"wineserver", "-k"}, 10s, {"WINEPREFIX=" + winePrefix_.string()});
  if (ownsWinePrefix_) removeWineRowPrefix(winePrefix_);
  if (::testing::Test::HasFailure() && !scratch_.empty()) {
    std::cerr << "--- program output ---\n" << log() << "----------------------\n";
  }
  if (!scratch_.empty()) fs::remove_all(scratch_, ignored);
}

std::string Program::log() const {
  return readFile(scratch_ / "program.log");
}

// The search's exit code is not looked at: no match prints no ids and gives an empty list.
std::vector<WindowInfo> mappedWindows(pid_t pid, const std::string& display) {
  std::vector<WindowInfo> windows;
  const ToolResult found =
      runTool({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)}, 5s,
              environmentFor(display));
  std::istringstream ids(found.out);
  std::string id;
  while (ids >> id) {
    if (auto w = describeWindow(id, display)) windows.push_back(*w);
  }
  return windows;
}

std::vector<WindowInfo> Program::visibleWindows() const {
  if (!process_) return {};
  return mappedWindows(process_->pid());
}

// Menus bypass the window manager through override-redirect; the constructor uses the opposite
// test to pick the main window.
bool Program::hasPopupWindow() const {
  const std::vector<WindowInfo> windows = visibleWindows();
  return std::ranges::any_of(windows, [](const WindowInfo& w) { return w.overrideRedirect; });
}

void Program::click(int x, int y) const {
  xdotool({"mousemove", std::to_string(screenX(x)), std::to_string(screenY(y)), "click", "1"});
}

void Program::moveTo(int x, int y) const {
  xdotool({"mousemove", std::to_string(screenX(x)), std::to_string(screenY(y))});
}

void Program::keys(const std::vector<std::string>& names) const {
  std::vector<std::string> arguments{"key", "--delay", "30"};
  arguments.insert(arguments.end(), names.begin(), names.end());
  xdotool(arguments);
}

bool Program::openPopupMenu() const {
  // The empty background below the fields: nothing there but the window itself. Quick
  // right-clicks at one spot reach the program as double-clicks; they open the menu too.
  xdotool({"mousemove", std::to_string(screenX(560)), std::to_string(screenY(480)), "click", "3"});
  return waitUntil([&] { return hasPopupWindow(); }, kPatience);
}

// The 80 ms between the clicks is short enough for both to count as one double-click.
void Program::doubleRightClick(int x, int y) const {
  xdotool({"mousemove", std::to_string(screenX(x)), std::to_string(screenY(y)), "click", "--repeat",
           "2", "--delay", "80", "3"});
}

bool Program::choose(PopupItem item) const {
  if (!openPopupMenu()) {
    ADD_FAILURE() << "the pop-up menu did not open";
    return false;
  }
  // The items: "ХОД!", "Новая игра", separator, "Выход", "ОТЛАДКА" ("Есть", "НЕТ"), "Komp".
  switch (item) {
    // The menu opens with nothing selected, so the first Down lands on "ХОД!".
    case PopupItem::Pass:
      keys({"Down", "Return"});
      break;
    case PopupItem::NewGame:
      keys({"Down", "Down", "Return"});
      break;
    case PopupItem::Exit:
      // Down passes over the separator, so "Выход" takes three presses, not four.
      keys({"Down", "Down", "Down", "Return"});
      break;
    case PopupItem::DebugShow:
      // The fourth Down reaches "ОТЛАДКА", and Right opens its list with "Есть" already selected;
      // "НЕТ" below needs one more Down.
      keys({"Down", "Down", "Down", "Down", "Right", "Return"});
      break;
    case PopupItem::DebugHide:
      keys({"Down", "Down", "Down", "Down", "Right", "Down", "Return"});
      break;
    case PopupItem::Komp:
      keys({"Down", "Down", "Down", "Down", "Down", "Return"});
      break;
  }
  // A program that has ended counts as a closed menu, which is what choosing "Выход" leads to.
  const bool closed = waitUntil([&] { return !running() || !hasPopupWindow(); }, kPatience);
  if (!closed) ADD_FAILURE() << "the pop-up menu stayed open";
  return closed;
}

bool Program::chooseGameExit() const {
  // "Игра" is the first entry of the menu bar, above the client area.
  const int barHeight = clientTop_ - main_.top;
  // Clicks halfway down the bar. At scale 1, a window 20 pixels taller than the client area has
  // clientTop_ at top + 20, so the click lands at top + 10.
  xdotool({"mousemove", std::to_string(main_.left + 15), std::to_string(main_.top + barHeight / 2),
           "click", "1"});
  if (!waitUntil([&] { return hasPopupWindow(); }, kPatience)) {
    ADD_FAILURE() << "the menu \"Игра\" did not open";
    return false;
  }
  // The list starts with a separator, so the first Down lands on "Выход".
  keys({"Down", "Return"});
  return true;
}

std::string Program::read(const Field& field) const {
  const std::optional<std::string> text = awaitCopy(
      [&] {
        xdotool({"mousemove", std::to_string(screenX(field.rect.centerX())),
                 std::to_string(screenY(field.rect.centerY())), "click", "--repeat", "3", "--delay",
                 "40", "1", "key", "--delay", "30", "ctrl+a", "ctrl+c"});
      },
      scratch_ / "sentinel");
  if (!text) {
    ADD_FAILURE() << "nothing was copied from " << field.name << "; the clipboard offers: "
                  << runTool({"xclip", "-o", "-selection", "clipboard", "-t", "TARGETS"}, 3s).out;
  }
  ownsClipboard_ = text.has_value();
  return text.value_or(std::string());
}

QImage screenshot(const std::string& display, const std::optional<Rect>& part) {
  std::vector<std::string> argv = {"import", "-silent", "-window", "root"};
  if (part) {
    argv.insert(argv.end(),
                {"-crop", std::to_string(part->width) + "x" + std::to_string(part->height) + "+" +
                              std::to_string(part->left) + "+" + std::to_string(part->top)});
  }
  // Raw pixels: compressing a compositor's shaded background as PNG takes over a second.
  argv.insert(argv.end(), {"-depth", "8", "ppm:-"});
  const ToolResult ppm = runTool(argv, 10s, environmentFor(display));
  QImage image;
  image.loadFromData(reinterpret_cast<const uchar*>(ppm.out.data()),
                     static_cast<int>(ppm.out.size()), "PPM");
  return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

QImage Program::grab(int left, int top, int width, int height) const {
  const QImage image = screenshot({}, Rect{left, top, width, height});
  if (image.isNull()) ADD_FAILURE() << "no screenshot";
  return image;
}

QImage Program::clientShot() const {
  return grab(main_.left, clientTop_, kClientWidth * scale_, kClientHeight * scale_);
}

QImage Program::windowShot() const {
  return grab(main_.left, main_.top, main_.width, main_.height);
}

namespace {

bool isSeparator(const std::string& line) {
  return line.size() >= 3 && line.find_first_not_of('-') == std::string::npos;
}

// A Windows message box copies itself as blocks between lines of dashes: its title, its
// text, its buttons. The text is the block after the one that is the box's title.
std::optional<std::string> boxText(const std::string& copy, const std::string& title) {
  std::vector<std::string> blocks(1);
  std::istringstream lines(copy);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (isSeparator(line)) {
      if (!blocks.back().empty()) blocks.emplace_back();
    } else {
      blocks.back() += (blocks.back().empty() ? "" : "\n") + line;
    }
  }
  for (std::size_t i = 0; i + 1 < blocks.size(); ++i) {
    if (blocks[i] == title) return blocks[i + 1];
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::string> Program::messageBoxes() const {
  if (!process_) return {};
  if (!underWine()) return accessibility::messageBoxes(process_->pid());
  // A box is a window of its own beside the main one; it has the keyboard while it is open.
  std::vector<std::string> texts;
  for (const WindowInfo& w : visibleWindows()) {
    if (w.overrideRedirect || w.id == main_.id) continue;
    const std::optional<std::string> copy = copyFocused({});
    if (!copy) continue;
    if (const std::optional<std::string> text = boxText(*copy, w.name)) texts.push_back(*text);
  }
  return texts;
}

// Polls because a box reaches the accessibility bus some time after the action that raised it.
// With several boxes, the first one listed is returned.
std::optional<std::string> Program::waitForMessageBox(std::chrono::milliseconds timeout) const {
  std::vector<std::string> boxes;
  waitUntil(
      [&] {
        boxes = messageBoxes();
        return !boxes.empty();
      },
      timeout, 50ms);
  if (boxes.empty()) return std::nullopt;
  return boxes.front();
}

// Succeeds only when no box is left, so a second box makes it wait out kPatience and return false.
bool Program::dismissMessageBox() const {
  keys({"Return"});
  return waitUntil([&] { return messageBoxes().empty(); }, kPatience, 50ms);
}

void Program::syncWithProgram() const {
  if (underWine()) {
    // Wine's bridge answers the display from the copy it keeps, not from the program; a
    // copy of the field that has the keyboard comes after the pointer's events instead.
    if (!copyFocused({"ctrl+a"})) ADD_FAILURE() << "no copy to wait for the pointer with";
    return;
  }
  // The program owns the clipboard since its last copy; xclip's request reaches it
  // behind the pointer's events, so by its answer the program has taken them all.
  runTool({"xclip", "-o", "-selection", "clipboard"}, 3s);
}

std::optional<std::string> Program::copyFocused(const std::vector<std::string>& select) const {
  std::vector<std::string> names = select;
  names.push_back("ctrl+c");
  return awaitCopy([&] { keys(names); }, scratch_ / "sentinel");
}

void Program::hover(int x, int y) const {
  if (!ownsClipboard_) read(Edit7);  // makes the program the clipboard's owner
  moveTo(x, y);
  syncWithProgram();
}

void Program::sweepImage8(int n) const {
  read(Edit7);  // makes the program the clipboard's owner, for syncWithProgram
  for (int i = 0; i < n; ++i) {
    // Alternating the spot makes each step a real movement: n = 3 visits offsets 8, 20, 8. Waiting
    // after each one lets the program take it before the next is sent.
    const int offset = i % 2 == 0 ? 8 : 20;
    moveTo(kImage8.left + offset, kImage8.top + offset);
    syncWithProgram();
  }
}

std::optional<int> Program::waitForExit(std::chrono::milliseconds timeout) const {
  if (!process_) return std::nullopt;
  return process_->waitForExit(timeout);
}

bool underWine() {
  return std::string_view(ZHUKLONY_WINE_PREFIX) != "";
}

void removeWineRowPrefix(const std::filesystem::path& prefix) {
  // Its folder stays, empty: Wine names a prefix's server by the folder's inode, and a new
  // prefix given the inode of one just removed would reach the server still ending there.
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(prefix, ignored)) fs::remove_all(entry, ignored);
}

std::filesystem::path wineRowPrefix() {
  // Beside the run's prefix, on its file system: links cannot cross to another.
  const fs::path rows = fs::path(ZHUKLONY_WINE_PREFIX).parent_path() / "rows";
  std::error_code error;
  fs::create_directories(rows, error);
  std::string pattern = (rows / "XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return {};
  const fs::path prefix = fs::path(pattern) / "prefix";
  if (!runTool({"cp", "-al", ZHUKLONY_WINE_PREFIX, prefix.string()}).ok()) return {};
  return prefix;
}

void expectExitCodeZero(const Program& program) {
  const std::optional<int> code = program.waitForExit(kPatience);
  // ASSERT_TRUE returns from this function on failure, which keeps the line below from reading an
  // empty optional; the calling test itself goes on.
  ASSERT_TRUE(code.has_value()) << "still running long after the exit command";
  EXPECT_EQ(*code, 0);
}

}  // namespace e2e
