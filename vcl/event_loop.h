// The application's event loop, whose end differs between platforms: on the desktop Qt's
// exec() returns once the loop is told to end; in the browser it never returns (Qt hands the
// page back to the browser and keeps the stack), so there the end of the loop is the end of
// the page's run, with the loop's exit code.
#pragma once

namespace vcl::event_loop {

void Run();
void End(int exitCode);

}  // namespace vcl::event_loop
