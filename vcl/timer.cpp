#include "vcl/timer.h"

#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "vcl/dispatch.h"

namespace vcl {

// Why a polling timer may sleep. Its owner promised that its handler only copies into
// controls what handlers and the user change, and every such change happens where this layer
// calls WakeTimers: in a dispatched handler, in a modal box's own event loop, or in a field
// the user edits. A tick that ran with no wake during it has copied all there was; each
// further tick would find the same until the next wake. So the timer stops its Qt timer
// instead of waking the processor a thousand times a second. Woken, it ticks where it would
// have ticked had it run on: a change reaches the screen as soon as it would without sleep.
namespace {

using Clock = std::chrono::steady_clock;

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
  Restart();
}

TTimer::~TTimer() {
  if (destroyedInTick_ != nullptr) *destroyedInTick_ = true;
  TimerSet& s = timerSet();
  if (asleep_) --s.sleeping;
  std::erase(s.live, this);
}

void TTimer::SetInterval(int ms) {
  if (interval_ == ms) return;
  interval_ = ms;
  Restart();
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Restart();
}

void TTimer::SetPolling(bool polling) {
  if (polling_ == polling) return;
  polling_ = polling;
  if (!polling_ && asleep_) Restart();
}

void TTimer::Tick() {
  const bool running = Running();
  if (polling_ && running) {
    const Clock::time_point now = Clock::now();
    if (!beatSet_) {
      lastTick_ = now;
      beatSet_ = true;
    } else {
      const Clock::duration interval = std::chrono::milliseconds(interval_);
      lastTick_ += interval * std::max<Clock::rep>(1, (now - lastTick_) / interval);
    }
  }
  // A wake started the Qt timer for the rest of a beat; from this beat on it runs at the
  // interval again.
  if (running && partBeat_) {
    partBeat_ = false;
    timer_->start(interval_);
  }
  TimerSet& s = timerSet();
  const std::uint64_t wakesBefore = s.wakes;
  // The handler may destroy this timer (its owner, say): then the destructor says so here,
  // and nothing of the timer is touched after the handler. A handler may call Tick itself,
  // so each tick passes the news on to the one around it.
  bool destroyed = false;
  bool* const outer = std::exchange(destroyedInTick_, &destroyed);
  if (polling_) {
    dispatchTick(OnTimer, this);
  } else {
    dispatchNotify(OnTimer, this);  // any other handler may change what polling timers copy
  }
  if (destroyed) {
    if (outer != nullptr) *outer = true;
    return;
  }
  destroyedInTick_ = outer;
  if (polling_ && s.wakes == wakesBefore && Running()) Sleep();
}

void TTimer::Restart() {
  if (asleep_) {
    asleep_ = false;
    --timerSet().sleeping;
  }
  partBeat_ = false;
  beatSet_ = false;
  if (enabled_ && interval_ > 0) {
    timer_->start(interval_);
  } else {
    timer_->stop();
  }
}

bool TTimer::Running() const {
  return enabled_ && interval_ > 0 && !asleep_;
}

void TTimer::Sleep() {
  asleep_ = true;
  ++timerSet().sleeping;
  timer_->stop();
}

void TTimer::Wake() {
  asleep_ = false;
  --timerSet().sleeping;
  // Only a running timer falls asleep, and switching it off or a new interval restart it:
  // it is enabled, with an interval, and has ticked.
  using std::chrono::milliseconds;
  const milliseconds interval(interval_);
  const Clock::duration intoBeat = (Clock::now() - lastTick_) % interval;
  // Rounded up to the Qt timer's milliseconds: at the beat or just after it, never before.
  const milliseconds left =
      std::min(std::chrono::ceil<milliseconds>(interval - intoBeat), interval);
  partBeat_ = left < interval;
  timer_->start(left);
}

void WakeTimers() noexcept {
  TimerSet& s = timerSet();
  ++s.wakes;
  if (s.sleeping == 0) return;
  for (TTimer* t : s.live) {
    if (t->asleep_) t->Wake();
  }
}

}  // namespace vcl
