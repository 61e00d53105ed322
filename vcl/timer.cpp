#include "vcl/timer.h"

#include <QTimer>

#include "vcl/dispatch.h"

namespace vcl {

TTimer::TTimer(TComponent* Owner) : TComponent(Owner), timer_(std::make_unique<QTimer>()) {
  // Intervals go down to 1 ms; a coarse timer would stretch such short ones unevenly.
  timer_->setTimerType(Qt::PreciseTimer);
  QObject::connect(timer_.get(), &QTimer::timeout, [this] { Tick(); });
  Update();
}

TTimer::~TTimer() = default;

void TTimer::SetInterval(int ms) {
  if (interval_ == ms) return;
  interval_ = ms;
  Update();
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Update();
}

void TTimer::Tick() {
  dispatchNotify(OnTimer, this);
}

void TTimer::Update() {
  if (enabled_ && interval_ > 0) {
    timer_->start(interval_);
  } else {
    timer_->stop();
  }
}

}  // namespace vcl
