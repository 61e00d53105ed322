// Menus (separators, submenus, the menu bar, items that run their handler) and timers.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include "tests/support/widgets.h"

namespace vcl_test {
namespace {

class MenuTest : public LayerTest {};

TEST_F(MenuTest, ItemsBecomeActionsSeparatorsAndSubmenus) {
  auto* form = new vcl::TForm(app.get());
  auto* bar = new vcl::TMainMenu(form);
  auto* game = new vcl::TMenuItem(form);
  game->SetCaption("Игра");
  auto* separator = new vcl::TMenuItem(form);
  separator->SetCaption("-");
  auto* exit = new vcl::TMenuItem(form);
  exit->SetCaption("Выход");
  auto* settings = new vcl::TMenuItem(form);
  settings->SetCaption("Настройки");
  game->Add(separator);
  game->Add(exit);
  bar->Add(game);
  bar->Add(settings);
  form->SetMenu(bar);

  EXPECT_EQ(bar->menuBar()->actions(), (QList<QAction*>{game->action(), settings->action()}));
  ASSERT_NE(game->action()->menu(), nullptr);
  EXPECT_EQ(game->action()->menu()->actions(),
            (QList<QAction*>{separator->action(), exit->action()}));
  EXPECT_EQ(game->Count(), 2);
  EXPECT_EQ(game->Items(1), exit);
  EXPECT_TRUE(separator->action()->isSeparator());
  EXPECT_EQ(separator->Caption(), "-");
  EXPECT_EQ(exit->action()->text(), QString("Выход"));
  EXPECT_EQ(settings->action()->menu(), nullptr);
  settings->action()->trigger();  // a plain entry without a handler does nothing
  EXPECT_TRUE(recorded->entries.empty());

  delete exit;  // leaves its menu
  EXPECT_EQ(game->Count(), 1);
  EXPECT_EQ(game->action()->menu()->actions(), QList<QAction*>{separator->action()});
}

TEST_F(MenuTest, ChoosingAnItemRunsItsHandler) {
  auto* popup = new vcl::TPopupMenu(app.get());
  auto* pass = new vcl::TMenuItem(app.get());
  pass->SetCaption("ХОД!");
  popup->Add(pass);
  int chosen = 0;
  pass->OnClick = [&](vcl::TObject* sender) {
    EXPECT_EQ(sender, pass);
    ++chosen;
  };
  pass->action()->trigger();
  pass->Click();
  EXPECT_EQ(chosen, 2);
  EXPECT_EQ(popup->menu()->actions(), QList<QAction*>{pass->action()});
}

class TimerTest : public LayerTest {};

TEST_F(TimerTest, TicksWhileEnabledAndStopsAtOnce) {
  vcl::TTimer timer(nullptr);
  EXPECT_TRUE(timer.Enabled());
  EXPECT_EQ(timer.Interval(), 1000);
  EXPECT_EQ(timer.timer()->timerType(), Qt::PreciseTimer);
  int ticks = 0;
  timer.OnTimer = [&](vcl::TObject* sender) {
    EXPECT_EQ(sender, &timer);
    if (++ticks == 3) timer.SetEnabled(false);
  };
  timer.SetInterval(1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ticks == 3; }));
  EXPECT_FALSE(timer.timer()->isActive());
  // A tick that was due already must not come after the switch-off either.
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(ticks, 3);

  timer.Tick();
  EXPECT_EQ(ticks, 4);
  timer.SetEnabled(true);
  timer.SetInterval(50);
  EXPECT_TRUE(timer.timer()->isActive());
  EXPECT_EQ(timer.timer()->interval(), 50);
  timer.SetInterval(0);
  EXPECT_FALSE(timer.timer()->isActive());  // no interval, no ticks
}

}  // namespace
}  // namespace vcl_test
