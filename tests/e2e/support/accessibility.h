// Reading message boxes the way a screen reader does: over the AT-SPI accessibility bus.
// A message box's text cannot be copied on X11, but Qt publishes it there when
// accessibility is on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace e2e::accessibility {

// Asks the session bus for the accessibility bus, which starts it, and connects to it.
// Programs started afterwards publish their widgets there. Returns an error, or "".
std::string connect(const std::string& sessionBusAddress);
void disconnect();

// The texts of the message boxes (alerts and dialogs) that the process shows now, one
// string per box: its labels joined by newlines. Empty when it shows none or is not
// (yet) published.
std::vector<std::string> messageBoxes(pid_t process);

}  // namespace e2e::accessibility
