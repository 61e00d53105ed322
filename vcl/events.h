// What handlers look like (TNotifyEvent, TMouseMoveEvent and their arguments) and the one
// boundary every call from Qt into a handler passes through: dispatch catches whatever the
// handler throws and reports it, so nothing ever unwinds into Qt's event loop.
#pragma once

#include <functional>

namespace vcl {

class TObject {
 public:
  virtual ~TObject() = default;
};

// Mouse buttons and modifier keys held during a mouse event, as bits.
using TShiftState = unsigned;
constexpr TShiftState ssShift = 1;
constexpr TShiftState ssAlt = 2;
constexpr TShiftState ssCtrl = 4;
constexpr TShiftState ssLeft = 8;
constexpr TShiftState ssRight = 16;
constexpr TShiftState ssMiddle = 32;

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

using TCursor = int;
constexpr TCursor crDefault = 0;  // the control's own cursor (an arrow for pictures)
constexpr TCursor crCross = -3;   // cross-hair

// Runs `handler`; a vcl::Exception, another std::exception or anything else it throws is
// handed to Application->ShowException (a non-std failure as an Exception with an empty
// message) and dispatch returns normally. An empty handler does nothing.
void dispatch(const std::function<void()>& handler) noexcept;

}  // namespace vcl
