// The main window: its 49 components in declared order (layout::Build makes them), the 30
// event handlers, the board redraw and the debug panel's number display. Handlers apply one
// operation of the rules to the window's one match and redraw; timers poll it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "game/match_state.h"
#include "game/tank_files.h"
#include "vcl/vcl.h"

class TForm1 : public vcl::TForm {
 public:
  using TObject = vcl::TObject;
  using TShiftState = vcl::TShiftState;

  vcl::TImage* Image1 = nullptr;
  vcl::TImage* Image2 = nullptr;
  vcl::TImage* Image3 = nullptr;
  vcl::TImage* Image4 = nullptr;
  vcl::TImage* Image5 = nullptr;
  vcl::TImage* Image6 = nullptr;
  vcl::TImage* Image7 = nullptr;
  vcl::TMainMenu* MainMenu1 = nullptr;
  vcl::TMenuItem* N1 = nullptr;
  vcl::TMenuItem* N2 = nullptr;
  vcl::TMenuItem* N3 = nullptr;
  vcl::TMenuItem* N4 = nullptr;
  vcl::TTimer* Timer1 = nullptr;
  vcl::TEdit* Edit1 = nullptr;
  vcl::TEdit* Edit2 = nullptr;
  vcl::TEdit* Edit3 = nullptr;
  vcl::TEdit* Edit4 = nullptr;
  vcl::TEdit* Edit5 = nullptr;
  vcl::TEdit* Edit6 = nullptr;
  vcl::TPopupMenu* PopupMenu1 = nullptr;
  vcl::TMenuItem* N5 = nullptr;
  vcl::TLabeledEdit* LabeledEdit1 = nullptr;
  vcl::TLabeledEdit* LabeledEdit2 = nullptr;
  vcl::TLabeledEdit* LabeledEdit3 = nullptr;
  vcl::TEdit* Edit7 = nullptr;
  vcl::TMenuItem* N6 = nullptr;
  vcl::TMenuItem* N7 = nullptr;
  vcl::TSpeedButton* SpeedButton1 = nullptr;
  vcl::TSpeedButton* SpeedButton2 = nullptr;
  vcl::TSpeedButton* SpeedButton3 = nullptr;
  vcl::TSpeedButton* SpeedButton4 = nullptr;
  vcl::TMenuItem* N8 = nullptr;
  vcl::TEdit* Edit8 = nullptr;
  vcl::TEdit* Edit9 = nullptr;
  vcl::TTimer* Timer2 = nullptr;
  vcl::TButton* Button1 = nullptr;
  vcl::TButton* Button2 = nullptr;
  vcl::TEdit* Edit10 = nullptr;
  vcl::TEdit* Edit11 = nullptr;
  vcl::TEdit* Edit12 = nullptr;
  vcl::TButton* Button3 = nullptr;
  vcl::TMenuItem* N9 = nullptr;
  vcl::TMenuItem* N10 = nullptr;
  vcl::TMenuItem* N11 = nullptr;
  vcl::TMenuItem* Komp1 = nullptr;
  vcl::TLabeledEdit* LabeledEdit4 = nullptr;
  vcl::TLabeledEdit* LabeledEdit5 = nullptr;
  vcl::TImage* Image8 = nullptr;
  vcl::TEdit* Edit13 = nullptr;

  void N4Click(TObject* Sender);
  void Image2Click(TObject* Sender);
  void Timer1Timer(TObject* Sender);
  void N5Click(TObject* Sender);
  void Image3Click(TObject* Sender);
  void Image4Click(TObject* Sender);
  void Image5Click(TObject* Sender);
  void Image6Click(TObject* Sender);
  void Image7Click(TObject* Sender);
  void Image5MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void Image6MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void Image7MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void Image2MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void Image3MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void Image4MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void N6Click(TObject* Sender);
  void SpeedButton1Click(TObject* Sender);
  void SpeedButton4Click(TObject* Sender);
  void N8Click(TObject* Sender);
  void SpeedButton2Click(TObject* Sender);
  void Image1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void SpeedButton3Click(TObject* Sender);
  void Timer2Timer(TObject* Sender);
  void Button1Click(TObject* Sender);
  void Button2Click(TObject* Sender);
  void Button3Click(TObject* Sender);
  void N11Click(TObject* Sender);
  void N10Click(TObject* Sender);
  void Komp1Click(TObject* Sender);
  void Image8MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);

  explicit TForm1(vcl::TComponent* Owner);
  ~TForm1() override;

  // Loads each tank's plain or highlighted bitmap from the working directory,
  // then moves the six pictures onto their cells. Throws when a file can't be read.
  void RefreshBoard();
  void ShowNumber(std::int32_t number);

  // The run's one match.
  game::MatchState match;

  // The picture of tank n (1 to 6): Image2 to Image7.
  vcl::TImage* tankImage(std::int32_t n) const;

 private:
  // What the status tick shows, all of it read from the match.
  struct Status {
    std::int32_t selectedTank, moveCounter, spareCounter;
    std::int32_t selectedLife, selectedPower, selectedRadius;
    std::int32_t sideToMove;
    std::array<bool, 6> alive;
    bool operator==(const Status&) const = default;
  };
  static Status statusOf(const game::MatchState& m);

  void placeTankPictures();
  void applyOrder(void (*order)(game::MatchState&));
  void clickTank(std::int32_t n);
  void hoverTank(std::int32_t n);
  void setDebugControlsVisible(bool visible);

  // The status last shown, and the form's count of field edits then: while both are the
  // same, the tick (a thousand a second) has nothing to write.
  std::optional<Status> shownStatus_;
  std::uint64_t fieldEditsShown_ = 0;
};

// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): the main window, by name
extern TForm1* Form1;

// A small record of the debug panel; only the first of the six is ever used.
class TankRecord {
 public:
  TankRecord();
  std::int32_t value = 10;
  void ShowValue() const;
};

// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): the records, by name
extern TankRecord tankRecords[6];

// The bitmap of tank n (1 to 6), plain or highlighted, by the game's one table of names.
using game::tankFileName;

// Plain decimal text, "-" for negatives and nothing else.
std::string decimal(std::int32_t number);
