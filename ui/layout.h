// The window as data: every component in creation order with its place, size,
// text, picture and the handlers its events go to, and Build, which makes the
// window from it. Nothing is bound anywhere else.
#pragma once

#include <span>
#include <variant>

#include "ui/Unit1.h"

namespace layout {

// The side of a board cell in pixels: the board is 15 x 15 cells, and a tank picture
// stands at 30 times its column and row.
inline constexpr int cellSize = 30;

// The complete bytes of a built-in picture's file.
using Picture = std::span<const unsigned char> (*)();
using Click = void (TForm1::*)(vcl::TObject*);
using MouseMove = void (TForm1::*)(vcl::TObject*, vcl::TShiftState, int, int);

using Member =
    std::variant<vcl::TImage * TForm1::*, vcl::TSpeedButton * TForm1::*, vcl::TEdit * TForm1::*,
                 vcl::TLabeledEdit * TForm1::*, vcl::TButton * TForm1::*,
                 vcl::TMainMenu * TForm1::*, vcl::TPopupMenu * TForm1::*,
                 vcl::TMenuItem * TForm1::*, vcl::TTimer * TForm1::*>;
// Where a menu item hangs: a menu or another item.
using Parent = std::variant<std::monostate, vcl::TMainMenu * TForm1::*, vcl::TPopupMenu * TForm1::*,
                            vcl::TMenuItem * TForm1::*>;

struct Row {
  const char* name;
  Member member;
  Parent parent{};
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  const char* text = "";  // edit text, button or menu caption, label of a labelled edit
  int labelWidth = 0;
  Picture picture = nullptr;
  bool transparent = false;
  bool stretch = false;
  int numGlyphs = 1;
  int interval = 0;         // timers, in milliseconds
  bool polls = false;       // a timer that only copies the match and the fields into controls
  Click onClick = nullptr;  // OnClick, or OnTimer for a timer
  MouseMove onMouseMove = nullptr;
};

std::span<const Row> rows();

struct Window {
  const char* caption;
  int clientWidth;
  int clientHeight;
  int left;  // outer corner on the screen
  int top;
};
const Window& window();

// Makes the window on `form` from the table: its frame, then every row's component with
// its handlers, then the menus.
void Build(TForm1& form);

}  // namespace layout
