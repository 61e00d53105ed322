/*
 * Turns clicks, menu choices and mouse moves into calls on the game rules, which change the match
 * held by the form, and then shows the result. Orders and tank clicks redraw the board at once
 * through RefreshBoard, while the status fields and the direction buttons catch up on the ticks of
 * two timers that read the match. The layout has to be built before any of this, because the
 * handlers work through the component pointers.
 */
#include "ui/Unit1.h"

#include <array>

#include "game/computer_turn.h"
#include "game/new_game.h"
#include "game/orders.h"
#include "ui/layout.h"

// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): the main window, by name
TForm1* Form1 = nullptr;
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): the records, by name
TankRecord tankRecords[6];

TankRecord::TankRecord() = default;

// Goes through the global Form1, which starts as null, so a window must be assigned to it before
// this is called.
void TankRecord::ShowValue() const {
  Form1->ShowNumber(value);
}

std::string decimal(std::int32_t number) {
  return std::to_string(number);
}

TForm1::TForm1(vcl::TComponent* Owner) : vcl::TForm(Owner) {
  layout::Build(*this);
  // Hides the debug controls at the start; their pointers are null until Build has run.
  N11Click(N11);
}

TForm1::~TForm1() = default;

// The array order ties tank 1 to Image2 and tank 6 to Image7. Any other n throws
// std::out_of_range, 0 included, because -1 becomes a huge unsigned index.
vcl::TImage* TForm1::tankImage(std::int32_t n) const {
  const std::array<vcl::TImage*, 6> images = {Image2, Image3, Image4, Image5, Image6, Image7};
  return images.at(static_cast<std::size_t>(n - 1));
}

void TForm1::RefreshBoard() {
  // All loads come before any move, so a failed load leaves every picture where it was.
  for (std::int32_t n = 1; n <= 6; ++n) {
    tankImage(n)->Picture()->LoadFromFile(tankFileName(n, match.selectedTank == n));
  }
  placeTankPictures();
}

// Places dead tanks too; hiding them is left to Timer1Timer.
void TForm1::placeTankPictures() {
  for (std::int32_t n = 1; n <= 6; ++n) {
    const game::Tank& t = match.tank(n);
    tankImage(n)->SetTop(layout::cellSize * t.row);
    tankImage(n)->SetLeft(layout::cellSize * t.column);
  }
}

void TForm1::ShowNumber(std::int32_t number) {
  Edit13->SetText(decimal(number));
}

// ---- Orders ------------------------------------------------------------------

void TForm1::applyOrder(void (*order)(game::MatchState&)) {
  // The match changes before the redraw, so the order stands even when RefreshBoard throws.
  order(match);
  RefreshBoard();
}

void TForm1::clickTank(std::int32_t n) {
  game::ClickTank(match, n);
  RefreshBoard();
}

void TForm1::N5Click(TObject*) {
  game::NewGame(match);
  // Placed here too, so the new cells show even when the redraw cannot read a bitmap.
  placeTankPictures();
  // A victory switches this timer off, so a new game starts it again, and does so before the
  // redraw, which can throw.
  Timer1->SetEnabled(true);
  RefreshBoard();
}

// The numbers passed by these six handlers must agree with the order in tankImage.
void TForm1::Image2Click(TObject*) {
  clickTank(1);
}
void TForm1::Image3Click(TObject*) {
  clickTank(2);
}
void TForm1::Image4Click(TObject*) {
  clickTank(3);
}
void TForm1::Image5Click(TObject*) {
  clickTank(4);
}
void TForm1::Image6Click(TObject*) {
  clickTank(5);
}
void TForm1::Image7Click(TObject*) {
  clickTank(6);
}

// The direction handlers test nothing themselves; Timer2Timer decides when their buttons can be
// pressed.
void TForm1::SpeedButton1Click(TObject*) {
  applyOrder(game::MoveUp);
}
void TForm1::SpeedButton2Click(TObject*) {
  applyOrder(game::MoveLeft);
}
void TForm1::SpeedButton3Click(TObject*) {
  applyOrder(game::MoveRight);
}
void TForm1::SpeedButton4Click(TObject*) {
  applyOrder(game::MoveDown);
}
void TForm1::N8Click(TObject*) {
  applyOrder(game::PassTurn);
}

void TForm1::N4Click(TObject*) {
  Form1->Close();
}
void TForm1::N6Click(TObject*) {
  Form1->Close();
}

// ---- Computer turns ----------------------------------------------------------

void TForm1::Komp1Click(TObject*) {
  // The callback lets the rules ask for a redraw without knowing the form.
  game::ComputerTurn(match, [this] { RefreshBoard(); });
}

void TForm1::Image8MouseMove(TObject*, TShiftState, int, int) {
  Komp1Click(Komp1);
}

// ---- Status timers -----------------------------------------------------------

TForm1::Status TForm1::statusOf(const game::MatchState& m) {
  // Timer1Timer skips its writes while this snapshot is unchanged, so a value added to the display
  // must be added here too, or its changes would go unnoticed.
  Status status{.selectedTank = m.selectedTank,
                .moveCounter = m.moveCounter,
                .spareCounter = m.spareCounter,
                .selectedLife = m.selectedLife,
                .selectedPower = m.selectedPower,
                .selectedRadius = m.selectedRadius,
                .sideToMove = m.sideToMove,
                .alive = {}};
  for (std::int32_t n = 1; n <= 6; ++n) {
    status.alive.at(static_cast<std::size_t>(n - 1)) = m.tank(n).life > 0;
  }
  return status;
}

// The fields are written before the victory tests, so the final state is on show when the timer
// stops.
void TForm1::Timer1Timer(TObject*) {
  const game::MatchState& m = match;  // the status only reads the match
  const Status status = statusOf(m);
  // shownStatus_ is empty at first and so differs from any status, which makes the first tick
  // write everything.
  if (status != shownStatus_ || FieldEdits() != fieldEditsShown_) {
    Edit1->SetText(decimal(m.selectedTank));
    Edit2->SetText(decimal(m.moveCounter));
    Edit3->SetText(decimal(m.spareCounter));
    Edit4->SetText(decimal(m.selectedLife));
    Edit5->SetText(decimal(m.selectedPower));
    Edit6->SetText(decimal(m.selectedRadius));
    static const std::string yes = "есть";
    static const std::string no = "нет";
    static const std::string greenMoves = "Ход: зелёных";
    static const std::string redMoves = "Ход: красных";
    LabeledEdit4->SetText(m.moveCounter == 0 ? yes : no);
    Edit7->SetText(m.sideToMove == game::Green ? greenMoves : redMoves);
    for (std::int32_t n = 1; n <= 6; ++n) tankImage(n)->SetVisible(m.tank(n).life > 0);
    shownStatus_ = status;
    // Counted again after the writes, so that edits made by this tick don't make the next one
    // write again.
    fieldEditsShown_ = FieldEdits();
  }
  // The timer goes off before each message, so a victory is announced once.
  if (game::SideDefeated(m, game::Green)) {
    Timer1->SetEnabled(false);
    vcl::ShowMessage("Красные выиграли!");
  }
  if (game::SideDefeated(m, game::Red)) {
    Timer1->SetEnabled(false);
    vcl::ShowMessage("Зеленые выиграли!");
  }
}

void TForm1::Timer2Timer(TObject*) {
  const game::MatchState& m = match;
  const std::array<vcl::TSpeedButton*, 4> buttons = {SpeedButton1, SpeedButton2, SpeedButton3,
                                                     SpeedButton4};
  // With freeMove 0 the buttons work only while moveCounter is 0, the same test that fills
  // LabeledEdit4. With 1 they always work, and any other value leaves them as they are.
  if (m.freeMove == 0) {
    for (vcl::TSpeedButton* b : buttons) b->SetEnabled(m.moveCounter == 0);
  }
  if (m.freeMove == 1) {
    for (vcl::TSpeedButton* b : buttons) b->SetEnabled(true);
  }
}

// ---- Hover -------------------------------------------------------------------

void TForm1::hoverTank(std::int32_t n) {
  const game::Tank& t = match.tank(n);
  LabeledEdit1->SetText(decimal(t.life));
  LabeledEdit2->SetText(decimal(t.power));
  LabeledEdit3->SetText(decimal(t.radius));
  // Only tanks 1 and 4 show their cell, the same pair that Button2Click measures between.
  if (n == 1 || n == 4) {
    Edit11->SetText(decimal(t.column));
    Edit12->SetText(decimal(t.row));
  }
  tankImage(n)->SetCursor(game::ClickIsShot(match, n) ? vcl::crCross : vcl::crDefault);
}

void TForm1::Image2MouseMove(TObject*, TShiftState, int, int) {
  hoverTank(1);
}
void TForm1::Image3MouseMove(TObject*, TShiftState, int, int) {
  hoverTank(2);
}
void TForm1::Image4MouseMove(TObject*, TShiftState, int, int) {
  hoverTank(3);
}
void TForm1::Image5MouseMove(TObject*, TShiftState, int, int) {
  hoverTank(4);
}
void TForm1::Image6MouseMove(TObject*, TShiftState, int, int) {
  hoverTank(5);
}
void TForm1::Image7MouseMove(TObject*, TShiftState, int, int) {
  hoverTank(6);
}

// The reverse of placeTankPictures: X = cellSize - 1 is still column 0, and X = cellSize is column
// 1. The cell is kept in the match as well as shown.
void TForm1::Image1MouseMove(TObject*, TShiftState, int X, int Y) {
  match.hoverColumn = X / layout::cellSize;  // truncates toward zero, no clamping
  match.hoverRow = Y / layout::cellSize;
  Edit8->SetText(decimal(match.hoverColumn));
  Edit9->SetText(decimal(match.hoverRow));
}

// ---- Debug panel -------------------------------------------------------------

void TForm1::setDebugControlsVisible(bool visible) {
  // Edit13 is not in this list, so the number display keeps its visibility whichever menu item is
  // chosen.
  const std::array<vcl::TControl*, 11> controls = {Edit1, Edit2, Edit3,  Button1, Button2, Button3,
                                                   Edit9, Edit8, Edit10, Edit11,  Edit12};
  for (vcl::TControl* c : controls) c->SetVisible(visible);
}

void TForm1::N10Click(TObject*) {
  setDebugControlsVisible(true);
}
void TForm1::N11Click(TObject*) {
  setDebugControlsVisible(false);
}

// The number reaches Edit13 by way of the record: ShowValue calls ShowNumber on Form1.
void TForm1::Button1Click(TObject*) {
  game::GrantFreeMoves(match);
  tankRecords[0].value = 10;
  tankRecords[0].ShowValue();
}

// Tests whether tank 4 lies within tank 1's radius and shows the answer; the match stays
// unchanged, so no redraw follows.
void TForm1::Button2Click(TObject*) {
  const game::Tank& shooter = match.tank(1);
  const game::Tank& target = match.tank(4);
  const bool hit =
      game::inRange(shooter.column, shooter.row, target.column, target.row, shooter.radius);
  Edit10->SetText(hit ? "Попал" : "Промазал!");
}

void TForm1::Button3Click(TObject*) {}
