// Child processes of the end-to-end tests: short-lived tools run to their end within a
// deadline, and long-lived ones (the X server, the bus, the program) that are stopped
// and reaped when their owner goes. Nothing here outlives its test.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// How long the program may take to answer input. Waits end as soon as it has; on a machine
// whose two cores are busy with builds a menu or a copy has been seen to take over 5 s.
inline constexpr std::chrono::milliseconds kPatience = 15s;

struct ToolResult {
  int exitCode = -1;  // -1 when it did not end in time or could not be started
  std::string out;
  std::string err;
  bool ok() const { return exitCode == 0; }
};

// Runs argv[0] (looked up in PATH) with the test's environment and returns what it
// printed. A tool still running at the deadline is killed. Extra environment entries are
// "NAME=value", or a bare "NAME" to leave that variable out.
ToolResult runTool(const std::vector<std::string>& argv,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10),
                   const std::vector<std::string>& extraEnvironment = {});

// The whole text of a file (a child's log, a /proc entry); empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);

// A long-lived child. Its output goes to a file (or nowhere); it is killed and reaped
// when the object goes, unless it has already ended.
class Child {
 public:
  struct Options {
    std::filesystem::path workingDirectory = {};     // empty: the test's own
    std::vector<std::string> extraEnvironment = {};  // as for runTool, on top of the test's
    std::filesystem::path input = {};                // empty: /dev/null
    std::filesystem::path output = {};               // stdout and stderr; empty: /dev/null
    std::filesystem::path errorOutput = {};          // stderr alone; empty: with stdout
  };

  Child(const std::vector<std::string>& argv, const Options& options);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  bool running();
  // The exit code once it has ended (128 + signal for a signal), or nothing at the deadline.
  std::optional<int> waitForExit(std::chrono::milliseconds timeout);
  // SIGTERM, then SIGKILL if it has not ended within the grace time.
  void stop(std::chrono::milliseconds grace = std::chrono::seconds(2));

 private:
  bool reap(int options);

  pid_t pid_ = -1;
  std::optional<int> exitCode_;
};

// Polls until the predicate holds or the deadline passes; returns the last result.
template <typename Predicate>
bool waitUntil(Predicate&& predicate, std::chrono::milliseconds timeout,
               std::chrono::milliseconds interval = std::chrono::milliseconds(20)) {
  const auto deadline = Clock::now() + timeout;
  while (true) {
    if (predicate()) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(interval);
  }
}

}  // namespace e2e
