#include "vcl/timer.h"

#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "vcl/dispatch.h"

namespace vcl {

// Why a timer may sleep. Timers here poll: their handlers copy what handlers and the user
// change into controls, and all of that happens in code this layer runs or watches (a
// dispatched handler, another timer's tick, a setter, a field edit, a modal box), each of
// which calls WakeTimers. A tick after which nothing has changed, its own writes included,
// has shown all there is; every further tick would find the same until the next wake. So
// such a timer stops its Qt timer instead of waking the processor a thousand times a
// second, and WakeTimers starts it again.
namespace {

struct TimerSet {
  std::uint64_t wakes = 0;    // WakeTimers calls so far
  int sleeping = 0;           // timers asleep now
  std::vector<TTimer*> live;  // every timer there is
};

TimerSet& timerSet() {
  static TimerSet state;
  return state;
}

}  // namespace

TTimer::TTimer(TComponent* Owner) : TComponent(Owner), timer_(std::make_unique<QTimer>()) {
  // Intervals go down to 1 ms; a coarse timer would stretch such short ones unevenly.
  timer_->setTimerType(Qt::PreciseTimer);
  QObject::connect(timer_.get(), &QTimer::timeout, [this] { Tick(); });
  timerSet().live.push_back(this);
  Update();
}

TTimer::~TTimer() {
  TimerSet& s = timerSet();
  if (asleep_) --s.sleeping;
  std::erase(s.live, this);
}

void TTimer::SetInterval(int ms) {
  if (interval_ == ms) return;
  interval_ = ms;
  Update();
  WakeTimers();
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Update();
  WakeTimers();
}

void TTimer::Tick() {
  TimerSet& s = timerSet();
  const std::uint64_t before = s.wakes;
  dispatchTick(OnTimer, this);
  if (s.wakes == before && !asleep_ && timer_->isActive()) {
    asleep_ = true;
    ++s.sleeping;
    timer_->stop();
  }
}

void TTimer::Update() {
  if (enabled_ && interval_ > 0 && !asleep_) {
    timer_->start(interval_);
  } else {
    timer_->stop();
  }
}

void WakeTimers() noexcept {
  TimerSet& s = timerSet();
  ++s.wakes;
  if (s.sleeping == 0) return;
  s.sleeping = 0;
  for (TTimer* t : s.live) {
    if (!t->asleep_) continue;
    t->asleep_ = false;
    t->Update();
  }
}

}  // namespace vcl
