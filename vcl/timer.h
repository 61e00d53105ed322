// TTimer: calls OnTimer (through dispatch) every Interval milliseconds while Enabled.
// Switching it off stops it at once; setting the value it already has changes nothing.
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

  void Tick();  // fires OnTimer once through dispatch, as a tick does
  QTimer* timer() const { return timer_.get(); }

 private:
  void Update();

  std::unique_ptr<QTimer> timer_;
  int interval_ = 1000;
  bool enabled_ = true;
};

}  // namespace vcl
