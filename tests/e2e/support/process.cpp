/*
 * Spawns child processes in two styles built on the same helpers. runTool reads a short-lived
 * tool's stdout and stderr through pipes, then reaps it before handing back the result; Child
 * sends output to files and keeps the pid until the process is reaped. Both replace or drop
 * environment variables through environmentWith and turn the wait status into one number with
 * exitCodeOf. In Child the stored exit code marks the pid as reaped, and running, waitForExit and
 * stop consult it through reap before they signal or wait.
 */
#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace e2e {
namespace {

// The pointers lead into the strings themselves, so the vector must stay alive and unchanged until
// the spawn call returns. The closing null ends the list for exec.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (std::string& s : strings) result.push_back(s.data());
  result.push_back(nullptr);
  return result;
}

// The test's environment with the extra entries replacing any of the same name; a bare
// name removes the variable.
std::vector<std::string> environmentWith(const std::vector<std::string>& extra) {
  std::vector<std::string> result;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    // Matching on the name plus "=" keeps PATH=... from also dropping PATH_EXTRA. With extra
    // {"A=1", "B"}, inherited A and B both go, and the loop below adds back only A=1.
    for (const std::string& x : extra)
      replaced = replaced || x == name || x.starts_with(name + "=");
    if (!replaced) result.push_back(entry);
  }
  for (const std::string& x : extra) {
    if (x.find('=') != std::string::npos) result.push_back(x);
  }
  return result;
}

class FileActions {
 public:
  FileActions() { posix_spawn_file_actions_init(&actions_); }
  ~FileActions() { posix_spawn_file_actions_destroy(&actions_); }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

// A child killed by SIGKILL (9) gives 137, as a shell would report it.
int exitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

ToolResult runTool(const std::vector<std::string>& argv, std::chrono::milliseconds timeout,
                   const std::vector<std::string>& extraEnvironment) {
  ToolResult result;
  std::array<int, 2> out{};
  std::array<int, 2> err{};
  // Close-on-exec keeps these pipe ends out of spawned programs; the copies that dup2 makes on 1
  // and 2 do not inherit the flag and stay open.
  if (pipe2(out.data(), O_CLOEXEC) != 0) return result;
  if (pipe2(err.data(), O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    return result;
  }
  FileActions actions;
  posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(actions.get(), out[1], 1);
  posix_spawn_file_actions_adddup2(actions.get(), err[1], 2);
  std::vector<std::string> args = argv;
  std::vector<std::string> env = environmentWith(extraEnvironment);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, args[0].c_str(), actions.get(), nullptr,
                                   pointers(args).data(), pointers(env).data());
  // The parent must drop its write ends, or the reads below would never see the end of the output
  // and the loop would last until the deadline.
  close(out[1]);
  close(err[1]);
  if (spawned != 0) {
    close(out[0]);
    close(err[0]);
    result.err = "cannot start " + argv[0];
    return result;
  }

  const auto deadline = Clock::now() + timeout;
  std::array<pollfd, 2> fds{{{out[0], POLLIN, 0}, {err[0], POLLIN, 0}}};
  std::array<std::string*, 2> sinks{&result.out, &result.err};
  int open = 2;
  bool timedOut = false;
  while (open > 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      timedOut = true;
      break;
    }
    if (poll(fds.data(), fds.size(), static_cast<int>(left)) < 0 && errno != EINTR) break;
    // A hang-up also sets revents, so the closing read returns 0 and retires the pipe; poll skips
    // an entry whose fd is negative.
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (pollfd& f : fds) {
    if (f.fd >= 0) close(f.fd);
  }
  if (timedOut) kill(pid, SIGKILL);
  int status = 0;
  // A tool that closed its output may still be ending; it gets what is left of its time.
  while (true) {
    // After a kill the wait may block, since the end is certain; before that it only polls, and 0
    // means the tool still runs.
    const pid_t r = waitpid(pid, &status, timedOut ? 0 : WNOHANG);
    if (r == pid) break;
    if (r < 0 && errno != EINTR) return result;
    if (r == 0) {
      if (Clock::now() >= deadline) {
        kill(pid, SIGKILL);
        timedOut = true;
        continue;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  result.exitCode = timedOut ? -1 : exitCodeOf(status);
  if (timedOut) result.err += "\n(killed: " + argv[0] + " did not end in time)";
  return result;
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// File actions run in the order added: stderr can copy stdout only once that is open, and the
// folder changes last, so relative input and output paths count from the test's own folder.
Child::Child(const std::vector<std::string>& argv, const Options& options) {
  FileActions actions;
  const std::string input = options.input.empty() ? "/dev/null" : options.input.string();
  const std::string output = options.output.empty() ? "/dev/null" : options.output.string();
  posix_spawn_file_actions_addopen(actions.get(), 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(actions.get(), 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                   0644);
  if (options.errorOutput.empty()) {
    posix_spawn_file_actions_adddup2(actions.get(), 1, 2);
  } else {
    posix_spawn_file_actions_addopen(actions.get(), 2, options.errorOutput.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
  }
  if (!options.workingDirectory.empty()) {
    posix_spawn_file_actions_addchdir_np(actions.get(), options.workingDirectory.c_str());
  }
  std::vector<std::string> args = argv;
  std::vector<std::string> env = environmentWith(options.extraEnvironment);
  const int spawned = posix_spawnp(&pid_, args[0].c_str(), actions.get(), nullptr,
                                   pointers(args).data(), pointers(env).data());
  if (spawned != 0) {
    pid_ = -1;
    throw std::runtime_error("cannot start " + argv[0]);
  }
}

Child::~Child() {
  if (pid_ > 0 && !exitCode_) stop(std::chrono::milliseconds(500));
}

bool Child::reap(int options) {
  // waitpid hands out a status once, so later calls answer from the stored code.
  if (exitCode_) return true;
  int status = 0;
  const pid_t r = waitpid(pid_, &status, options);
  if (r == pid_) {
    exitCode_ = exitCodeOf(status);
    return true;
  }
  return false;
}

bool Child::running() {
  return !reap(WNOHANG);
}

std::optional<int> Child::waitForExit(std::chrono::milliseconds timeout) {
  waitUntil([this] { return !running(); }, timeout, std::chrono::milliseconds(10));
  return exitCode_;
}

void Child::stop(std::chrono::milliseconds grace) {
  // Also guards the signals below: a reaped pid may already belong to another process.
  if (!running()) return;
  kill(pid_, SIGTERM);
  if (waitForExit(grace)) return;
  kill(pid_, SIGKILL);
  reap(0);
}

}  // namespace e2e
