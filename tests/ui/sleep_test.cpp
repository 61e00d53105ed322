// The status timers tick only while something may have changed: a game that waits for its
// player costs no ticks, and each order still reaches the fields at the next tick, with no
// further input. Every test lets the timers fall asleep before the change it makes.
#include <QEventLoop>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

#include "tests/support/widgets.h"

namespace {

using ui_test::WindowTest;

class SleepTest : public WindowTest {
 protected:
  void waitUntilAsleep() {
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Timer1->Asleep() && form->Timer2->Asleep(); }))
        << "Timer1 " << (form->Timer1->Asleep() ? "asleep" : "awake") << ", Timer2 "
        << (form->Timer2->Asleep() ? "asleep" : "awake");
  }

  // Edit1 to Edit7, then LabeledEdit4.
  std::vector<std::string> fields() const {
    return {form->Edit1->Text(), form->Edit2->Text(),       form->Edit3->Text(),
            form->Edit4->Text(), form->Edit5->Text(),       form->Edit6->Text(),
            form->Edit7->Text(), form->LabeledEdit4->Text()};
  }

  bool buttonsEnabled(bool enabled) const {
    return form->SpeedButton1->Enabled() == enabled && form->SpeedButton2->Enabled() == enabled &&
           form->SpeedButton3->Enabled() == enabled && form->SpeedButton4->Enabled() == enabled;
  }
};

TEST_F(SleepTest, AWaitingGameRunsAHandfulOfStatusTicksASecond) {
  int ticks = 0;
  const vcl::TNotifyEvent bound = form->Timer1->OnTimer;
  form->Timer1->OnTimer = [&](vcl::TObject* sender) {
    ++ticks;
    bound(sender);
  };
  dealPinnedGame();
  click(form->Image3);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->Edit1->Text() == "2"; }));
  ticks = 0;
  QTest::qWait(1000);
  EXPECT_LE(ticks, 5);
}

TEST_F(SleepTest, EachOrderReachesTheFieldsWithoutFurtherInput) {
  dealPinnedGame();
  struct Step {
    const char* what;
    std::function<void(TForm1&)> order;
    std::vector<std::string> fields;
    bool buttons;
  };
  const Step steps[] = {
      {"select tank 2",
       [](TForm1& f) { click(f.Image3); },
       {"2", "0", "0", "2", "3", "5", "Ход: зелёных", "есть"},
       true},
      {"move up",
       [](TForm1& f) { click(f.SpeedButton1); },
       {"2", "-1", "0", "2", "3", "5", "Ход: зелёных", "нет"},
       false},
      {"pass",
       [](TForm1& f) { f.N8->Click(); },
       {"0", "0", "0", "2", "3", "5", "Ход: красных", "есть"},
       true},
      // Nothing selected and nothing moves: the order changes the match and nothing on screen.
      {"pass again",
       [](TForm1& f) { f.N8->Click(); },
       {"0", "0", "0", "2", "3", "5", "Ход: зелёных", "есть"},
       true},
      {"computer turn",
       [](TForm1& f) { f.Komp1->Click(); },
       {"0", "0", "0", "2", "3", "5", "Ход: красных", "есть"},
       true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    waitUntilAsleep();
    step.order(*form);
    EXPECT_TRUE(QTest::qWaitFor([&] { return fields() == step.fields; }));
    EXPECT_EQ(fields(), step.fields);
    EXPECT_TRUE(QTest::qWaitFor([&] { return buttonsEnabled(step.buttons); }));
  }
  EXPECT_TRUE(errors().empty());
}

// Orders at random points of the direction timer's interval, each of them a move (the arrows
// grey out) or a pass (they come back): the arrows follow every order within the interval, as
// they would if the timer had never slept, and anywhere in it, not always at its end.
TEST_F(SleepTest, TheArrowsFollowEachOrderWithinTheInterval) {
  using Clock = std::chrono::steady_clock;
  dealPinnedGame();
  waitForStatus();
  const int interval = form->Timer2->Interval();
  QEventLoop* waiting = nullptr;
  Clock::time_point changed;
  const vcl::TNotifyEvent bound = form->Timer2->OnTimer;
  // The scheduler's own lateness beside it: a plain timer of one interval, started with each
  // order, on a busy machine fires late by as much as the direction timer's tick may.
  Clock::time_point referenceFired;
  const auto bothDone = [&] {
    if (waiting != nullptr && changed != Clock::time_point{} &&
        referenceFired != Clock::time_point{}) {
      waiting->quit();
    }
  };
  form->Timer2->OnTimer = [&](vcl::TObject* sender) {
    const bool before = form->SpeedButton1->Enabled();
    bound(sender);
    if (form->SpeedButton1->Enabled() == before) return;
    changed = Clock::now();
    bothDone();
  };
  std::mt19937 random(27);
  // Counted from the last change, a tick of the timer: one to two intervals later, when the
  // timer has had a tick with nothing new to show, and sleeps.
  std::uniform_int_distribution<int> offset(interval, 2 * interval - 1);
  std::vector<double> delays;
  double lateness = 0;
  const auto ms = [](Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
  };
  for (int i = 0; i < 40; ++i) {
    SCOPED_TRACE(i);
    const bool move = form->match.moveCounter == 0;
    // A real event loop: QTest's waits sleep in steps that would hold a due tick back.
    QEventLoop loop;
    waiting = &loop;
    changed = {};
    referenceFired = {};
    Clock::time_point ordered;
    QTimer::singleShot(offset(random), Qt::PreciseTimer, &loop, [&] {
      ordered = Clock::now();
      QTimer::singleShot(interval, Qt::PreciseTimer, &loop, [&] {
        referenceFired = Clock::now();
        bothDone();
      });
      if (move) {
        click(form->SpeedButton1);  // nothing selected: spends the move all the same
      } else {
        form->N8->Click();
      }
    });
    QTimer::singleShot(20 * interval, &loop, &QEventLoop::quit);  // a watchdog
    loop.exec();
    waiting = nullptr;
    ASSERT_NE(changed, Clock::time_point{}) << "the arrows did not follow";
    ASSERT_NE(referenceFired, Clock::time_point{}) << "the plain timer did not fire";
    ASSERT_EQ(form->SpeedButton1->Enabled(), !move);
    delays.push_back(ms(changed - ordered));
    lateness = std::max(lateness, ms(referenceFired - ordered) - interval);
  }
  std::sort(delays.begin(), delays.end());
  std::printf(
      "arrows' delay over %zu orders: median %.1f ms, min %.1f, max %.1f; a plain timer's "
      "lateness at most %.1f ms\n",
      delays.size(), delays[delays.size() / 2], delays.front(), delays.back(), lateness);
  // A little over the interval for the order's own handling, and the scheduler's lateness.
  EXPECT_LE(delays.back(), interval + 10 + lateness);
  for (int quarter = 0; quarter < 4; ++quarter) {
    const double from = interval * quarter / 4.0;
    const double to = interval * (quarter + 1) / 4.0;
    EXPECT_TRUE(
        std::any_of(delays.begin(), delays.end(), [&](double d) { return d >= from && d < to; }))
        << "no delay from " << from << " to " << to << " ms";
  }
}

TEST_F(SleepTest, AVictoryAfterTheTimersSleptIsAnnouncedOnce) {
  dealPinnedGame();
  waitUntilAsleep();
  // Tank 2 reaches everywhere and red has one tank left with one life.
  form->match.tank(2).radius = 30;
  form->match.tank(4).life = 1;
  form->match.tank(5).life = 0;
  form->match.tank(6).life = 0;
  click(form->Image3);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Image6->Visible(); }));
  waitUntilAsleep();
  click(form->Image5);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !messages().empty(); }));
  QTest::qWait(50);
  EXPECT_EQ(messages(), std::vector<std::string>{"Зеленые выиграли!"});
  EXPECT_FALSE(form->Timer1->Enabled());
  EXPECT_FALSE(form->Image5->Visible());
}

TEST_F(SleepTest, WhatThePlayerTypesOrPastesIsWrittenOver) {
  dealPinnedGame();
  waitUntilAsleep();
  const std::string life = form->Edit4->Text();
  auto* field = static_cast<QLineEdit*>(form->Edit4->widget());
  QTest::keyClicks(field, "77");
  EXPECT_TRUE(QTest::qWaitFor([&] { return form->Edit4->Text() == life; }));
  waitUntilAsleep();
  field->insert("5");  // as a paste does
  EXPECT_TRUE(QTest::qWaitFor([&] { return form->Edit4->Text() == life; }));
}

// A box runs its own event loop until dismissed; this one waits there for the fields.
class BoxThatWaits : public vcl::MessagePresenter {
 public:
  explicit BoxThatWaits(std::function<bool()> shown) : shown_(std::move(shown)) {}
  void showMessage(const std::string&) override { wait(); }
  void showError(const std::string& text) override {
    errors.push_back(text);
    wait();
  }
  std::vector<std::string> errors;
  std::vector<bool> shownWhileOpen;

 private:
  void wait() { shownWhileOpen.push_back(QTest::qWaitFor(shown_, 1000)); }
  std::function<bool()> shown_;
};

TEST_F(SleepTest, AChangeBeforeAnErrorBoxReachesTheFieldsWhileItIsOpen) {
  ui_test::ScratchDir dir;
  ui_test::copyTankBitmaps(dir.path());
  ui_test::InDirectory inside(dir.path());
  dealPinnedGame();
  waitUntilAsleep();
  // Selecting tank 2 changes the match; its highlighted bitmap is gone, so the redraw fails
  // before it changes anything on screen, and the error box opens.
  std::filesystem::remove(dir.path() / ui_test::u8path("жуклонз2вд.bmp"));
  auto box = std::make_unique<BoxThatWaits>([&] { return form->Edit1->Text() == "2"; });
  BoxThatWaits* open = box.get();
  std::unique_ptr<vcl::MessagePresenter> recorder = vcl::setPresenter(std::move(box));
  click(form->Image3);
  EXPECT_EQ(open->errors, std::vector<std::string>{"Cannot open file жуклонз2вд.bmp"});
  EXPECT_EQ(open->shownWhileOpen, std::vector<bool>{true});
  vcl::setPresenter(std::move(recorder));
}

}  // namespace
