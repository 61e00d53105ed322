// Menus (separators, submenus, the menu bar, items that run their handler) and timers.
#include <QAction>
#include <QLineEdit>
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
  // Each tick shows something new, so the timer never finds a reason to sleep.
  auto* count = new vcl::TEdit(ShownForm());
  timer.OnTimer = [&](vcl::TObject* sender) {
    EXPECT_EQ(sender, &timer);
    count->SetText(std::to_string(++ticks));
    if (ticks == 3) timer.SetEnabled(false);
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

// A tick that changed nothing lets its timer sleep; whatever may give it something new wakes
// it, and a tick that changed a control wakes the other timers.
TEST_F(TimerTest, SleepsUntilSomethingMayHaveChanged) {
  vcl::TForm* form = ShownForm();
  auto* field = new vcl::TEdit(form);
  std::string value = "a";
  vcl::TTimer writer(nullptr);  // copies `value` into the field, as a status timer does
  vcl::TTimer other(nullptr);
  int writes = 0;
  int others = 0;
  writer.OnTimer = [&](vcl::TObject*) {
    ++writes;
    field->SetText(value);
  };
  other.OnTimer = [&](vcl::TObject*) { ++others; };
  writer.SetInterval(1);
  other.SetInterval(1);
  const auto bothAsleep = [&] { return writer.Asleep() && other.Asleep(); };
  ASSERT_TRUE(QTest::qWaitFor(bothAsleep));
  EXPECT_EQ(field->Text(), "a");
  EXPECT_FALSE(writer.timer()->isActive());
  const auto ticksOver = [&](int ms) {
    const int before = writes + others;
    QTest::qWait(ms);
    return writes + others - before;
  };
  EXPECT_EQ(ticksOver(100), 0);

  // Each of these wakes both; a tick after it finds nothing new, and they sleep again.
  const struct {
    const char* what;
    std::function<void()> wake;
  } wakes[] = {
      {"a dispatched handler", [] { vcl::dispatch([] {}); }},
      {"a setter that changed a control", [&] { field->SetEnabled(!field->Enabled()); }},
      {"the user's edit", [&] { static_cast<QLineEdit*>(field->widget())->insert("x"); }},
      {"a message box", [] { vcl::ShowMessage("box"); }},
  };
  for (const auto& w : wakes) {
    SCOPED_TRACE(w.what);
    const int writesBefore = writes;
    const int othersBefore = others;
    w.wake();
    EXPECT_FALSE(writer.Asleep());
    ASSERT_TRUE(QTest::qWaitFor(bothAsleep));
    EXPECT_GT(writes, writesBefore);
    EXPECT_GT(others, othersBefore);
    EXPECT_EQ(field->Text(), "a");  // the edit was written over
    EXPECT_EQ(ticksOver(50), 0);
  }
  // What wakes nothing: setting what is already shown, and a tick that changes nothing.
  field->SetText("a");
  writer.Tick();
  EXPECT_TRUE(other.Asleep());
  // A tick that changes a control wakes the other timer.
  value = "b";
  writer.Tick();
  EXPECT_EQ(field->Text(), "b");
  EXPECT_FALSE(other.Asleep());
  ASSERT_TRUE(QTest::qWaitFor(bothAsleep));

  // Switched on again, a sleeping timer ticks; switched off, it stays off through a wake.
  writer.SetEnabled(false);
  vcl::dispatch([] {});
  EXPECT_FALSE(writer.timer()->isActive());
  writer.SetEnabled(true);
  EXPECT_TRUE(writer.timer()->isActive());
}

}  // namespace
}  // namespace vcl_test
