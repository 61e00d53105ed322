// The board view: the new game places the pictures, every order redraws from the
// tank bitmaps in the working directory, and a bitmap that cannot be read is
// reported while the match goes on.
#include <QFile>
#include <array>
#include <fstream>

#include "tests/support/widgets.h"
#include "ui/pictures/embedded.h"

namespace {

using ui_test::fileImage;
using ui_test::shown;
using ui_test::WindowTest;

// Gives orders through the window's own controls and then compares the match, the picture
// positions and the pixels shown. Expected pixels come from fileImage, which reads the same
// working directory as the game, or from builtIn, which decodes the compiled-in pictures for the
// case where no file can be read. Tests that damage files work in a scratch folder, so the assets
// stay untouched. expectOnCells ties each picture to its tank's cell at 30 pixels a cell.
QImage builtIn(int n) {
  namespace P = pictures::embedded;
  const std::array tanks = {P::tank1_bmp, P::tank2_bmp, P::tank3_bmp,
                            P::tank4_bmp, P::tank5_bmp, P::tank6_bmp};
  const auto bytes = tanks.at(static_cast<std::size_t>(n - 1))();
  return QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), "BMP")
      .convertToFormat(QImage::Format_ARGB32);
}

void expectOnCells(TForm1& form) {
  for (int n = 1; n <= 6; ++n) {
    EXPECT_EQ(form.tankImage(n)->Left(), 30 * form.match.tank(n).column) << "tank " << n;
    EXPECT_EQ(form.tankImage(n)->Top(), 30 * form.match.tank(n).row) << "tank " << n;
  }
}

}  // namespace

TEST_F(WindowTest, NewGamePlacesTheSixPicturesAndStartsTheStatus) {
  // Switched off first so that the check further down proves the new game itself turns the timer
  // on.
  form->Timer1->SetEnabled(false);  // as after a victory
  dealPinnedGame();
  // The pinned deal's cells times 30: tank 1 at column 0, row 11 stands at (0, 330).
  const QPoint cells[6] = {{0, 330}, {210, 390}, {420, 300}, {30, 60}, {240, 120}, {300, 30}};
  for (int n = 1; n <= 6; ++n) {
    EXPECT_EQ(form->tankImage(n)->widget()->pos(), cells[n - 1]) << "tank " << n;
    EXPECT_EQ(shown(form->tankImage(n)), fileImage(ui_test::kTankFiles[n - 1])) << "tank " << n;
  }
  EXPECT_TRUE(form->Timer1->Enabled());
  waitForStatus();
  EXPECT_TRUE(errors().empty());
}

TEST_F(WindowTest, ClickingATankHighlightsItAndArrowsMoveIt) {
  dealPinnedGame();
  waitForStatus();
  // Image2 to Image7 show tanks 1 to 6, so this click selects tank 2.
  click(form->Image3);
  EXPECT_EQ(form->match.selectedTank, 2);
  for (int n = 1; n <= 6; ++n) {
    const bool selected = n == 2;
    // The table holds the six plain pictures first and the six highlighted ones after them:
    // selected tank 2 uses index 1 + 6 = 7.
    EXPECT_EQ(shown(form->tankImage(n)), fileImage(ui_test::kTankFiles[n - 1 + (selected ? 6 : 0)]))
        << "tank " << n;
  }
  click(form->SpeedButton1);  // up
  EXPECT_EQ(form->match.tank(2).row, 12);
  EXPECT_EQ(form->Image3->Top(), 360);
  form->N8->Click();  // pass: nobody highlighted
  EXPECT_EQ(shown(form->Image3), fileImage("жуклонз2.bmp"));
  EXPECT_EQ(form->match.sideToMove, game::Red);
  EXPECT_TRUE(errors().empty());
}

TEST_F(WindowTest, MissingHighlightedBitmapIsReportedAndTheOrderStands) {
  // Declared before the InDirectory, so it is destroyed after it: the old working directory is
  // restored before the folder is deleted.
  ui_test::ScratchDir dir;
  ui_test::copyTankBitmaps(dir.path());
  // Only tank 6's highlighted picture is missing, so the deal goes through and the first failure
  // comes when that tank is selected.
  std::filesystem::remove(dir.path() / ui_test::u8path("жуклонК3вд.bmp"));
  ui_test::InDirectory inside(dir.path());

  dealPinnedGame();
  waitForStatus();
  form->N8->Click();  // red to move
  click(form->Image7);
  ASSERT_EQ(errors(), std::vector<std::string>{"Cannot open file жуклонК3вд.bmp"});
  EXPECT_EQ(form->match.selectedTank, 6);
  for (int n = 1; n <= 5; ++n) {
    EXPECT_EQ(shown(form->tankImage(n)), fileImage(ui_test::kTankFiles[n - 1])) << n;
  }
  // A load that fails leaves the earlier picture in place, here the plain one.
  EXPECT_EQ(shown(form->Image7), fileImage("жуклонК3.bmp"));

  // The move is made, but the picture stays behind until a refresh gets through.
  click(form->SpeedButton4);
  // Tank 6 is still selected, so the refresh after the move asks for the missing file again and
  // adds a second report.
  EXPECT_EQ(errors().size(), 2u);
  EXPECT_EQ(form->match.tank(6).row, 2);
  EXPECT_EQ(form->Image7->Top(), 30);
  // The pass drops the selection, so this refresh needs only plain files: no third report, and the
  // picture catches up from row 1 to row 2, 60 pixels down.
  form->N8->Click();
  EXPECT_EQ(errors().size(), 2u);
  EXPECT_EQ(form->Image7->Top(), 60);
  expectOnCells(*form);
}

TEST_F(WindowTest, WithoutAnyBitmapTheGameGoesOnWithBuiltInPictures) {
  ui_test::ScratchDir empty;
  ui_test::InDirectory inside(empty.path());

  dealPinnedGame();
  // One report, not six: a refresh stops at the first file it cannot open.
  EXPECT_EQ(errors(), std::vector<std::string>{"Cannot open file жуклонз1.bmp"});
  expectOnCells(*form);  // the new game places the pictures itself
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(shown(form->tankImage(n)), builtIn(n)) << n;
  EXPECT_TRUE(form->Timer1->Enabled());

  forgetBoxes();
  // One scripted draw is all the computer's turn may take here; a second would fail the test
  // inside ScriptedGenerator.
  ScriptedGenerator chooseTank1({0});
  game::ScopedGenerator use(chooseTank1);
  form->Komp1->Click();  // stops after its first order: the turn is not passed
  EXPECT_EQ(errors(), std::vector<std::string>{"Cannot open file жуклонз1вд.bmp"});
  EXPECT_EQ(form->match.sideToMove, game::Green);
  EXPECT_NE(form->match.selectedTank, 0);

  forgetBoxes();
  form->N8->Click();
  EXPECT_EQ(errors(), std::vector<std::string>{"Cannot open file жуклонз1.bmp"});
  EXPECT_EQ(form->match.sideToMove, game::Red);
}

TEST_F(WindowTest, AFileThatIsNoBitmapIsReportedAndFixingItHeals) {
  struct Case {
    const char* what;
    std::string content;
  };
  std::ifstream real(std::filesystem::path(ASSETS_DIR) / ui_test::u8path("жуклонз1.bmp"),
                     std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::string bitmap((std::istreambuf_iterator<char>(real)), {});
  // Makes sure the asset was really read, and that the truncated case still has more than 100
  // bytes.
  ASSERT_GT(bitmap.size(), 200u);
  const Case cases[] = {
      {"text", "this is not a picture\n"},
      {"truncated", bitmap.substr(0, bitmap.size() / 2)},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui_test::ScratchDir dir;
    ui_test::copyTankBitmaps(dir.path());
    const auto broken = dir.path() / ui_test::u8path("жуклонз1.bmp");
    // The temporary stream closes at the end of the statement, so the content is on disk before
    // the click reads it.
    std::ofstream(broken, std::ios::binary | std::ios::trunc) << c.content;
    ui_test::InDirectory inside(dir.path());

    forgetBoxes();
    const QImage before = shown(form->Image2);
    form->N8->Click();
    EXPECT_EQ(errors(), std::vector<std::string>{"Bitmap image is not valid"});
    EXPECT_EQ(shown(form->Image2), before);

    // A file replaced during play shows its new content at the next refresh.
    std::ofstream(broken, std::ios::binary | std::ios::trunc) << bitmap;
    forgetBoxes();
    form->N8->Click();
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(shown(form->Image2), fileImage("жуклонз1.bmp"));
  }
}
