// TTimer: calls OnTimer (through dispatch) every Interval milliseconds while Enabled.
// Switching it off stops it at once; setting the value it already has changes nothing.
// A timer ticks on whatever its handler does, unless its owner marks it as polling: such a
// timer may sleep between the changes it copies (see timer.cpp).
#pragma once

#include <chrono>
#include <memory>

#include "vcl/component.h"
#include "vcl/events.h"

class QTimer;

namespace vcl {

class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* Owner);  // Enabled, Interval 1000, not polling
  ~TTimer() override;

  int Interval() const { return interval_; }
  void SetInterval(int ms);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  TNotifyEvent OnTimer;

  // The owner's promise that OnTimer only copies into controls what handlers and the user
  // change: then a tick that came after the last such change has shown all there is, and the
  // timer sleeps until WakeTimers. Switching it on again or a new interval wake it too.
  bool Polling() const { return polling_; }
  void SetPolling(bool polling);

  void Tick();  // fires OnTimer once, as a tick does
  bool Asleep() const { return asleep_; }
  QTimer* timer() const { return timer_.get(); }

 private:
  friend void WakeTimers() noexcept;
  void Restart();        // awake, and the next tick one interval from now (or none while off)
  bool Running() const;  // the Qt timer runs
  void Sleep();
  void Wake();  // the next tick at the next beat of the rhythm its last tick set

  std::unique_ptr<QTimer> timer_;
  int interval_ = 1000;
  bool enabled_ = true;
  bool polling_ = false;
  bool asleep_ = false;
  bool partBeat_ = false;            // woken, the Qt timer runs the rest of a beat
  bool* destroyedInTick_ = nullptr;  // set by the destructor while a tick runs
  // The beat of a polling timer's last tick: its first tick since it was started, then whole
  // intervals on, so that late ticks on a busy machine do not move the beats.
  std::chrono::steady_clock::time_point lastTick_;
  bool beatSet_ = false;
};

// The program's state may have changed: each sleeping timer ticks again where it would have
// ticked had it never slept, at most one interval from now; a timer that is awake keeps its
// next tick. The layer calls it after each handler it dispatches (a timer's too, unless that
// timer polls), as a modal box opens and closes, and when the user edits a field: all the
// places where what a polling timer copies can change. Setters never call it.
void WakeTimers() noexcept;

}  // namespace vcl
