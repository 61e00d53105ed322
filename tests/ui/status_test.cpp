// The status timers, the victory message, hover, the aim cursor, computer turns
// and the debug panel, driven through real Qt events and timer ticks.
#include <QLineEdit>

#include "tests/support/widgets.h"

namespace {

using ui_test::WindowTest;

bool buttonsEnabled(TForm1& f, bool enabled) {
  return f.SpeedButton1->Enabled() == enabled && f.SpeedButton2->Enabled() == enabled &&
         f.SpeedButton3->Enabled() == enabled && f.SpeedButton4->Enabled() == enabled;
}

}  // namespace

TEST_F(WindowTest, StatusFieldsFollowEveryKindOfOrder) {
  struct Step {
    const char* what;
    std::function<void(TForm1&)> order;
    std::vector<std::string> fields;  // Edit1..Edit7, then LabeledEdit4
  };
  const Step steps[] = {
      {"before any game", [](TForm1&) {}, {"0", "0", "0", "0", "0", "0", "Ход: зелёных", "есть"}},
      {"select tank 2",
       [](TForm1& f) { click(f.Image3); },
       {"2", "0", "0", "2", "3", "5", "Ход: зелёных", "есть"}},
      {"move up",
       [](TForm1& f) { click(f.SpeedButton1); },
       {"2", "-1", "0", "2", "3", "5", "Ход: зелёных", "нет"}},
      {"pass",
       [](TForm1& f) { f.N8->Click(); },
       {"0", "0", "0", "2", "3", "5", "Ход: красных", "есть"}},
      {"select tank 4, move down",
       [](TForm1& f) {
         click(f.Image5);
         // The direction timer enables the buttons again after the pass, within 100 ms.
         EXPECT_TRUE(QTest::qWaitFor([&f] { return f.SpeedButton4->Enabled(); }));
         click(f.SpeedButton4);
       },
       {"4", "-1", "0", "4", "4", "2", "Ход: красных", "нет"}},
      {"computer finishes the turn",
       [](TForm1& f) { f.Komp1->Click(); },
       {"0", "0", "0", "4", "4", "2", "Ход: зелёных", "есть"}},
      {"debug budget",
       [](TForm1& f) { f.Button1->Click(); },
       {"0", "10", "0", "4", "4", "2", "Ход: зелёных", "нет"}},
  };
  bool dealt = false;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.order(*form);
    auto fields = [&] {
      return std::vector<std::string>{form->Edit1->Text(), form->Edit2->Text(),
                                      form->Edit3->Text(), form->Edit4->Text(),
                                      form->Edit5->Text(), form->Edit6->Text(),
                                      form->Edit7->Text(), form->LabeledEdit4->Text()};
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return fields() == step.fields; }));
    EXPECT_EQ(fields(), step.fields);
    if (!dealt) {
      for (int n = 1; n <= 6; ++n) EXPECT_FALSE(form->tankImage(n)->Visible()) << n;
      dealPinnedGame();
      waitForStatus();
      dealt = true;
    }
  }
  EXPECT_TRUE(errors().empty());
}

TEST_F(WindowTest, PicturesShowExactlyTheLivingTanks) {
  dealPinnedGame();
  const int lives[6] = {0, -3, 1, 4, 0, 1};
  for (int n = 1; n <= 6; ++n) form->match.tank(n).life = lives[n - 1];
  waitForStatus();
  for (int n = 1; n <= 6; ++n) {
    EXPECT_EQ(form->tankImage(n)->Visible(), lives[n - 1] > 0) << n;
    EXPECT_EQ(form->tankImage(n)->widget()->isVisible(), lives[n - 1] > 0) << n;
  }
}

TEST_F(WindowTest, VictoryIsAnnouncedOnceRedFirst) {
  QTest::qWait(20);  // lives are 0, but no game has started
  EXPECT_TRUE(messages().empty());

  dealPinnedGame();
  for (int n = 1; n <= 3; ++n) form->match.tank(n).life = 0;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !messages().empty(); }));
  QTest::qWait(20);
  EXPECT_EQ(messages(), std::vector<std::string>{"Красные выиграли!"});
  EXPECT_FALSE(form->Timer1->Enabled());
  EXPECT_FALSE(form->Image4->Visible());  // hidden in the tick that announced the defeat

  // Both sides down when a tick comes: both messages, red's victory first.
  forgetBoxes();
  dealPinnedGame();
  for (int n = 1; n <= 6; ++n) form->match.tank(n).life = -1;
  ASSERT_TRUE(QTest::qWaitFor([&] { return messages().size() >= 2; }));
  QTest::qWait(20);
  EXPECT_EQ(messages(), (std::vector<std::string>{"Красные выиграли!", "Зеленые выиграли!"}));
}

TEST_F(WindowTest, ArrowButtonsGreyOutOnceTheMoveIsSpent) {
  dealPinnedGame();
  waitForStatus();
  click(form->Image3);
  click(form->SpeedButton1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return buttonsEnabled(*form, false); }));
  form->N8->Click();
  EXPECT_TRUE(QTest::qWaitFor([&] { return buttonsEnabled(*form, true); }));

  // After the debug grant they stay enabled whatever the budget.
  form->Button1->Click();
  click(form->Image5);
  for (int i = 0; i < 12; ++i) click(form->SpeedButton3);
  EXPECT_EQ(form->match.moveCounter, -1);
  QTest::qWait(250);
  EXPECT_TRUE(buttonsEnabled(*form, true));
}

TEST_F(WindowTest, StatusTickThatChangesNothingPaintsNothing) {
  dealPinnedGame();
  waitForStatus();
  QApplication::setCursorFlashTime(0);  // a blinking text cursor repaints its field by itself
  // An opaque sentinel in an empty corner: repainting it touches nothing else.
  QWidget sentinel(form->client());
  sentinel.setGeometry(650, 510, 4, 4);
  sentinel.setAttribute(Qt::WA_OpaquePaintEvent);
  sentinel.show();
  ASSERT_TRUE(vcl_test::FlushPaints(&sentinel));
  vcl_test::WindowPaintCounter counter(form->window(), &sentinel);
  for (int i = 0; i < 50; ++i) {
    form->Timer1->Tick();
    form->Timer2->Tick();
  }
  ASSERT_TRUE(vcl_test::FlushPaints(&sentinel));
  EXPECT_EQ(counter.paints, 0);
  // and a change does repaint
  form->match.moveCounter = 3;
  form->Timer1->Tick();
  ASSERT_TRUE(vcl_test::FlushPaints(&sentinel));
  EXPECT_GT(counter.paints, 0);
}

TEST_F(WindowTest, HoverShowsTheTankAndAimsAtPossibleTargets) {
  dealPinnedGame();
  waitForStatus();
  struct Case {
    const char* what;
    std::function<void(TForm1&)> setup;
    int hovered;
    vcl::TCursor cursor;
  };
  const Case cases[] = {
      {"green, tank 2 selected: enemy 5", [](TForm1& f) { f.match.selectedTank = 2; }, 5,
       vcl::crCross},
      {"green, tank 2 selected: own 3", [](TForm1& f) { f.match.selectedTank = 2; }, 3,
       vcl::crDefault},
      {"green, nothing selected", [](TForm1& f) { f.match.selectedTank = 0; }, 4, vcl::crDefault},
      {"after a hit",
       [](TForm1& f) {
         f.match.selectedTank = 2;
         f.match.hasFired = 1;
       },
       6, vcl::crDefault},
      {"red with 6 selected: far green 1",
       [](TForm1& f) {
         f.match.sideToMove = game::Red;
         f.match.selectedTank = 6;
         f.match.hasFired = 0;
       },
       1, vcl::crCross},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.setup(*form);
    hover(form->tankImage(c.hovered), QPoint(3, 3));
    EXPECT_EQ(form->tankImage(c.hovered)->Cursor(), c.cursor);
    EXPECT_EQ(form->tankImage(c.hovered)->widget()->cursor().shape(),
              c.cursor == vcl::crCross ? Qt::CrossCursor : Qt::ArrowCursor);
  }

  // Numbers of the hovered tank; Edit11/Edit12 only for tanks 1 and 4.
  hover(form->Image2, QPoint(1, 1));
  EXPECT_EQ(form->LabeledEdit1->Text(), "1");
  EXPECT_EQ(form->LabeledEdit2->Text(), "1");
  EXPECT_EQ(form->LabeledEdit3->Text(), "8");
  EXPECT_EQ(form->Edit11->Text(), "0");
  EXPECT_EQ(form->Edit12->Text(), "11");
  hover(form->Image3, QPoint(1, 1));  // tank 2: life, power and radius all differ
  EXPECT_EQ(form->LabeledEdit1->Text(), "2");
  EXPECT_EQ(form->LabeledEdit2->Text(), "3");
  EXPECT_EQ(form->LabeledEdit3->Text(), "5");
  EXPECT_EQ(form->Edit11->Text(), "0");
  hover(form->Image5, QPoint(1, 1));
  EXPECT_EQ(form->Edit11->Text(), "1");
  EXPECT_EQ(form->Edit12->Text(), "2");
}

TEST_F(WindowTest, BoardHoverStoresTheCellUnderThePointer) {
  const struct {
    QPoint at;
    const char* column;
    const char* row;
  } cases[] = {
      {{449, 0}, "14", "0"},
      {{30, 59}, "1", "1"},
      {{29, 29}, "0", "0"},
      // Over the edge and beyond, as a held button reports it: truncated toward zero,
      // never clamped to the board.
      {{449, 449}, "14", "14"},
      {{450, 450}, "15", "15"},
      {{479, 480}, "15", "16"},
      {{-1, -29}, "0", "0"},
      {{-30, -59}, "-1", "-1"},
      {{-61, 600}, "-2", "20"},
  };
  for (const auto& c : cases) {
    hover(form->Image1, c.at);
    EXPECT_EQ(form->Edit8->Text(), c.column);
    EXPECT_EQ(form->Edit9->Text(), c.row);
    EXPECT_EQ(std::to_string(form->match.hoverColumn), c.column);
    EXPECT_EQ(std::to_string(form->match.hoverRow), c.row);
  }
}

TEST_F(WindowTest, ComputerTurnFromTheMenuOrTheArrowPictureHitsTheFirstLivingEnemyInRange) {
  for (bool fromPicture : {false, true}) {
    SCOPED_TRACE(fromPicture ? "Image8" : "Komp");
    dealPinnedGame();
    // Tank 1 (power 1, radius 8) will be chosen; 4 is a wreck in range, 5 and 6 alive in range.
    form->match.tank(4) = {0, 4, 2, 1, 9};
    form->match.tank(5) = {1, 2, 7, 3, 4};
    form->match.tank(6) = {2, 3, 5, 4, 6};
    ScriptedGenerator script({0});
    game::ScopedGenerator use(script);
    if (fromPicture) {
      hover(form->Image8, QPoint(10, 10));
    } else {
      form->Komp1->Click();
    }
    EXPECT_EQ(script.draws, 1);
    EXPECT_EQ(form->match.tank(1).row, 10);  // advanced from row 11
    EXPECT_EQ(form->match.tank(5).life, 0);
    EXPECT_EQ(form->match.tank(6).life, 2);
    EXPECT_EQ(form->match.sideToMove, game::Red);
    EXPECT_EQ(form->Image2->Top(), 300);
    EXPECT_EQ(ui_test::shown(form->Image2), ui_test::fileImage("жуклонз1.bmp"));
  }
  EXPECT_TRUE(errors().empty());
}

TEST_F(WindowTest, ComputerTurnStopsWhereItsRedrawFails) {
  ui_test::ScratchDir dir;
  ui_test::copyTankBitmaps(dir.path());
  ui_test::InDirectory inside(dir.path());
  dealPinnedGame();
  // Chosen tank 1 is highlighted during the turn; its bitmap goes bad after the first redraw.
  int loads = 0;
  form->Image7->Picture()->OnChange = [&] {
    if (++loads == 1) {
      std::ofstream(dir.path() / ui_test::u8path("жуклонз1вд.bmp"), std::ios::trunc) << "junk";
    }
  };
  form->match.tank(4).column = 0;
  form->match.tank(4).row = 9;  // in range of tank 1 once it has moved
  ScriptedGenerator script({0});
  game::ScopedGenerator use(script);
  form->Komp1->Click();
  EXPECT_EQ(errors(), std::vector<std::string>{"Bitmap image is not valid"});
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(form->match.tank(1).row, 10);          // the move stands
  EXPECT_EQ(form->match.tank(4).life, 3);          // and so does the shot whose redraw failed
  EXPECT_EQ(form->match.sideToMove, game::Green);  // the turn was not passed
  EXPECT_EQ(form->match.selectedTank, 1);
}

TEST_F(WindowTest, DebugPanelShowsHidesGrantsAndTestsRange) {
  const std::vector<vcl::TControl*> debug = {
      form->Edit1, form->Edit2, form->Edit3,  form->Button1, form->Button2, form->Button3,
      form->Edit9, form->Edit8, form->Edit10, form->Edit11,  form->Edit12};
  for (int round = 0; round < 2; ++round) {
    form->N10->Click();
    for (vcl::TControl* c : debug) EXPECT_TRUE(c->Visible()) << c->Name();
  }
  for (int round = 0; round < 2; ++round) {
    form->N11->Click();
    for (vcl::TControl* c : debug) EXPECT_FALSE(c->Visible()) << c->Name();
  }
  EXPECT_TRUE(form->Edit13->Visible());
  EXPECT_EQ(form->Edit13->Text(), "Edit13");

  form->N10->Click();
  click(form->Button2);  // before any game: all on one cell, radius 0
  EXPECT_EQ(form->Edit10->Text(), "Попал");
  form->match.tank(1) = {2, 3, 5, 3, 14};
  form->match.tank(4) = {0, 1, 9, 0, 10};
  click(form->Button2);
  EXPECT_EQ(form->Edit10->Text(), "Попал");
  form->match.tank(1).radius = 4;
  click(form->Button2);
  EXPECT_EQ(form->Edit10->Text(), "Промазал!");

  form->match.moveCounter = -1;
  const game::MatchState before = form->match;
  click(form->Button1);
  click(form->Button1);
  EXPECT_EQ(form->match.moveCounter, 19);
  EXPECT_EQ(form->match.freeMove, 1);
  EXPECT_EQ(form->Edit13->Text(), "10");
  EXPECT_EQ(form->match.tanks, before.tanks);

  const game::MatchState beforeButton3 = form->match;
  click(form->Button3);
  EXPECT_EQ(form->match, beforeButton3);
  EXPECT_TRUE(errors().empty());
}

// The status fields are displays: what the player types into one is written over by the
// next tick, though the match has not changed since the tick before.
TEST_F(WindowTest, StatusTickWritesOverWhatThePlayerTyped) {
  dealPinnedGame();
  waitForStatus();
  const std::string life = form->Edit4->Text();
  auto* field = static_cast<QLineEdit*>(form->Edit4->widget());
  QTest::keyClicks(field, "77");
  ASSERT_EQ(form->Edit4->Text(), "77" + life);  // the cursor stands at the start
  form->Timer1->Tick();
  EXPECT_EQ(form->Edit4->Text(), life);
  field->insert("5");  // as a paste does: not typed, and still no text the tick set
  ASSERT_EQ(form->Edit4->Text(), "5" + life);
  form->Timer1->Tick();
  EXPECT_EQ(form->Edit4->Text(), life);
}
