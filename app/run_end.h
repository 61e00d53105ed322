// What the process does once its message loop is over, which differs between platforms: on
// the desktop main() returns the exit code; in the browser the page's run ends there and
// the page hears the code.
#pragma once

namespace run_end {

// The exit code main() returns, after whatever this platform's end needs.
int Finish(int exitCode);

}  // namespace run_end
