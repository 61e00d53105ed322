// The base object and what handlers look like: TNotifyEvent, TMouseMoveEvent and their
// arguments. Declarations only; how a handler is called from Qt is vcl/dispatch.h.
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

}  // namespace vcl
