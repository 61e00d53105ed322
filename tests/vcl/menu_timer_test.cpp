// Menus (separators, submenus, the menu bar, items that run their handler) and timers.
#include <QAction>
#include <QEventLoop>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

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

class TimerTest : public LayerTest {
 protected:
  using Clock = std::chrono::steady_clock;

  static double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
  }

  // Runs the event loop for `ms`, without the sleeps of QTest::qWait that would hold
  // back a tick that falls due meanwhile.
  static void runLoop(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
  }
};

TEST_F(TimerTest, TicksWhileEnabledAndStopsAtOnce) {
  vcl::TTimer timer(nullptr);
  EXPECT_TRUE(timer.Enabled());
  EXPECT_EQ(timer.Interval(), 1000);
  EXPECT_FALSE(timer.Polling());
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

// A timer nobody marked as polling is a plain timer, whether its handler shows anything or not.
TEST_F(TimerTest, AnUnmarkedTimerTicksOnWhateverItsHandlerDoes) {
  vcl::TTimer timer(nullptr);
  int count = 0;  // data only: no control changes
  timer.OnTimer = [&](vcl::TObject*) { ++count; };
  timer.SetInterval(5);
  const auto start = Clock::now();
  EXPECT_TRUE(QTest::qWaitFor([&] { return count >= 20; }, 5000))
      << count << " ticks in " << msSince(start) << " ms";
  EXPECT_FALSE(timer.Asleep());
}

// A polling timer sleeps after a tick with no wake during it; each place where state can
// change wakes it, and no setter does.
TEST_F(TimerTest, APollingTimerSleepsUntilStateMayHaveChanged) {
  vcl::TForm* form = ShownForm();
  auto* field = new vcl::TEdit(form);
  auto* item = new vcl::TMenuItem(form);
  auto* image = new vcl::TImage(form);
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
  for (vcl::TTimer* t : {&writer, &other}) {
    t->SetPolling(true);
    t->SetInterval(1);
  }
  const auto bothAsleep = [&] { return writer.Asleep() && other.Asleep(); };
  ASSERT_TRUE(QTest::qWaitFor(bothAsleep));
  EXPECT_EQ(field->Text(), "a");
  EXPECT_FALSE(writer.timer()->isActive());
  const auto ticksOver = [&](int ms) {
    const int before = writes + others;
    runLoop(ms);
    return writes + others - before;
  };
  EXPECT_EQ(ticksOver(50), 0);

  // Each of these wakes both; the tick after it copies what changed, and they sleep again.
  vcl::TTimer once(nullptr);  // an unmarked timer's handler may change anything
  once.SetEnabled(false);
  once.SetInterval(1);
  once.OnTimer = [&](vcl::TObject*) {
    value = "b";
    once.SetEnabled(false);
  };
  const struct {
    const char* what;
    std::function<void()> wake;
    const char* shown;
  } wakes[] = {
      {"a dispatched handler", [&] { vcl::dispatch([&] { value = "c"; }); }, "c"},
      {"the user's edit", [&] { static_cast<QLineEdit*>(field->widget())->insert("x"); }, "c"},
      {"a message box", [] { vcl::ShowMessage("box"); }, "c"},
      {"an unmarked timer's tick", [&] { once.SetEnabled(true); }, "b"},
  };
  for (const auto& w : wakes) {
    SCOPED_TRACE(w.what);
    const int writesBefore = writes;
    const int othersBefore = others;
    w.wake();
    ASSERT_TRUE(QTest::qWaitFor([&] { return writes > writesBefore; }));
    ASSERT_TRUE(QTest::qWaitFor(bothAsleep));
    EXPECT_GT(others, othersBefore);
    EXPECT_EQ(field->Text(), w.shown);  // a change, or the edit written over
    EXPECT_EQ(ticksOver(20), 0);
  }

  // Setters, what a polling timer's own tick does, wake nobody.
  const struct {
    const char* what;
    std::function<void()> set;
  } setters[] = {
      {"text", [&] { field->SetText("y"); }},
      {"enabled", [&] { field->SetEnabled(!field->Enabled()); }},
      {"visible", [&] { image->SetVisible(!image->Visible()); }},
      {"bounds", [&] { field->SetBounds(field->Left() + 1, 0, 40, 20); }},
      {"cursor", [&] { image->SetCursor(vcl::crCross); }},
      {"menu caption", [&] { item->SetCaption("Ход"); }},
      {"picture",
       [&] {
         image->Picture()->LoadFromBytes(
             vcl_test::BmpBytes(vcl_test::Indexed16(2, 2, {qRgb(1, 2, 3)})));
       }},
  };
  for (const auto& s : setters) {
    SCOPED_TRACE(s.what);
    s.set();
    EXPECT_TRUE(bothAsleep());
    EXPECT_EQ(ticksOver(10), 0);
  }
  EXPECT_EQ(field->Text(), "y");

  // Switched on again, a sleeping timer ticks; switched off, it stays off through a wake.
  writer.SetEnabled(false);
  vcl::dispatch([] {});
  EXPECT_FALSE(writer.timer()->isActive());
  writer.SetEnabled(true);
  EXPECT_TRUE(writer.timer()->isActive());
  ASSERT_TRUE(QTest::qWaitFor([&] { return field->Text() == "b"; }));
}

// Woken, a polling timer ticks where it would have ticked had it run on: wakes that come more
// often than its interval neither hold its ticks back nor bring them early.
TEST_F(TimerTest, AWakeNeverPostponesATick) {
  constexpr int interval = 50;
  vcl::TTimer timer(nullptr);
  std::vector<Clock::time_point> ticks;
  timer.OnTimer = [&](vcl::TObject*) { ticks.push_back(Clock::now()); };
  timer.SetPolling(true);
  timer.SetInterval(interval);
  QTimer waker;  // a handler every 20 ms, as a player's clicks or pointer moves
  waker.setTimerType(Qt::PreciseTimer);
  QObject::connect(&waker, &QTimer::timeout, [] { vcl::dispatch([] {}); });
  waker.start(20);
  runLoop(21 * interval + interval / 2);
  waker.stop();
  ASSERT_GE(ticks.size(), 2u);
  EXPECT_GE(ticks.size(), 19u);
  // Tick i at the i-th beat after the first or later, never before; and on time as a rule,
  // however late a busy machine runs some of them: late ticks do not move the beats (a
  // restart at each wake gives 60 a tick), so the middle spacing is the interval.
  const auto after = [&](std::size_t i) {
    return std::chrono::duration<double, std::milli>(ticks[i] - ticks[0]).count();
  };
  std::vector<double> spacings;
  for (std::size_t i = 1; i < ticks.size(); ++i) {
    EXPECT_GE(after(i), i * interval - 2) << i;
    spacings.push_back(after(i) - after(i - 1));
  }
  std::ranges::sort(spacings);
  EXPECT_LE(spacings[spacings.size() / 2], interval + 3);
}

// The handler may destroy the timer, or what owns it, also from a tick it runs itself: no
// tick touches the timer afterwards.
TEST_F(TimerTest, ATimerDestroyedInItsOwnTickIsLeftAlone) {
  enum class Deletes { Timer, Owner, TimerInANestedTick };
  for (const bool polling : {false, true}) {
    for (const Deletes deletes : {Deletes::Timer, Deletes::Owner, Deletes::TimerInANestedTick}) {
      SCOPED_TRACE(::testing::Message()
                   << (polling ? "polling" : "unmarked") << ", case " << static_cast<int>(deletes));
      auto* form = new vcl::TForm(app.get());
      auto* timer = new vcl::TTimer(form);
      int ticks = 0;
      timer->OnTimer = [&, form, timer](vcl::TObject*) {
        ++ticks;
        if (deletes == Deletes::Owner) {
          delete form;
        } else if (deletes == Deletes::Timer || ticks == 2) {
          delete timer;
        } else {
          timer->Tick();  // a tick inside this one, which destroys the timer
        }
      };
      timer->SetPolling(polling);
      timer->SetInterval(1);
      const int expected = deletes == Deletes::TimerInANestedTick ? 2 : 1;
      ASSERT_TRUE(QTest::qWaitFor([&] { return ticks == expected; }));
      vcl::dispatch([] {});  // a wake must not reach it either
      runLoop(10);
      EXPECT_EQ(ticks, expected);
      if (deletes != Deletes::Owner) delete form;
    }
  }
}

}  // namespace
}  // namespace vcl_test
