// The one boundary every call from Qt into a handler passes through: dispatch catches
// whatever the handler throws and reports it through the application object, so nothing
// ever unwinds into Qt's event loop.
#pragma once

#include <functional>

#include "vcl/events.h"

namespace vcl {

// Runs `handler`; a vcl::Exception, another std::exception or anything else it throws is
// handed to Application->ShowException (a non-std failure as an Exception with an empty
// message) and dispatch returns normally. An empty handler does nothing. Afterwards the
// timers wake, as the handler may have changed what polling timers copy.
void dispatch(const std::function<void()>& handler) noexcept;

// Calls the notify handler `event` with `Sender` through dispatch. The handler is copied
// first, so that it may replace or clear itself while it runs.
void dispatchNotify(const TNotifyEvent& event, TObject* Sender) noexcept;

// A polling timer's tick: as dispatchNotify, without the wake, since such a handler only
// copies what others changed.
void dispatchTick(const TNotifyEvent& event, TObject* Sender) noexcept;

}  // namespace vcl
