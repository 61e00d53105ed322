// TTimer: calls OnTimer (through dispatch) every Interval milliseconds while Enabled.
// Switching it off stops it at once; setting the value it already has changes nothing.
// A tick that changed nothing lets the timer sleep until WakeTimers (see timer.cpp).
#pragma once

#include <memory>

#include "vcl/component.h"
#include "vcl/events.h"

class QTimer;

namespace vcl {

class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* Owner);  // Enabled, Interval 1000
  ~TTimer() override;

  int Interval() const { return interval_; }
  void SetInterval(int ms);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  TNotifyEvent OnTimer;

  void Tick();  // fires OnTimer once, as a tick does, and sleeps if it changed nothing
  bool Asleep() const { return asleep_; }
  QTimer* timer() const { return timer_.get(); }

 private:
  friend void WakeTimers() noexcept;
  void Update();

  std::unique_ptr<QTimer> timer_;
  int interval_ = 1000;
  bool enabled_ = true;
  bool asleep_ = false;
};

// Something a timer's handler may read has changed, or may have: every sleeping timer starts
// again, and its next tick comes one interval from now. The layer calls it after each handler
// it dispatches, from each setter that changes what a control holds, when the user edits a
// field, and as a modal box opens and closes.
void WakeTimers() noexcept;

}  // namespace vcl
