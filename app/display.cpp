/*
 * Works out a list of platforms from the arguments and the environment, then tests the X11 and
 * Wayland ones by opening a trial connection and closing it at once. unreachable drives this: it
 * takes the list from platformsToTry and hands an entry to the matching probe, where an empty
 * string means no problem. No state is kept between calls, so the environment is read afresh.
 */
#include "app/display.h"

#include <wayland-client.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

namespace display {
namespace {

// An unset variable and one set to nothing both come back empty, so callers fall through to their
// defaults alike.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// The value after the last "-name" or "--name", as Qt reads its own options.
std::string optionValue(int argc, const char* const* argv, std::string_view name) {
  std::string value;
  for (int i = 1; i + 1 < argc; ++i) {
    std::string_view argument = argv[i];
    if (argument.starts_with("--")) argument.remove_prefix(1);
    // The length test comes first: it keeps substr(1) from throwing on an empty argument.
    // "--display" has lost one dash by now, leaving 8 characters against 7 + 1.
    if (argument.size() == name.size() + 1 && argument.substr(1) == name && argument[0] == '-') {
      // Stepping past the value keeps it from being read as an option name itself.
      value = argv[++i];
    }
  }
  return value;
}

// Empty pieces are dropped: "wayland;;xcb" gives two entries, and an empty list gives none.
std::vector<std::string> split(const std::string& list) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t end = std::min(list.find(';', start), list.size());
    if (end > start) parts.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::string x11Problem(int argc, const char* const* argv) {
  std::string name = optionValue(argc, argv, "display");
  if (name.empty()) name = environment("DISPLAY");
  if (name.empty()) return "не удалось открыть дисплей X11: переменная DISPLAY не задана";
  // xcb_connect returns an object even on failure, so the error is asked for separately and the
  // object is released either way.
  xcb_connection_t* connection = xcb_connect(name.c_str(), nullptr);
  const bool failed = xcb_connection_has_error(connection) != 0;
  xcb_disconnect(connection);
  return failed ? "не удалось открыть дисплей X11 «" + name + "»" : std::string();
}

std::string waylandProblem() {
  // A socket handed over by the compositor can be used only once: leave it to Qt.
  if (!environment("WAYLAND_SOCKET").empty()) return {};
  std::string name = environment("WAYLAND_DISPLAY");
  if (name.empty()) name = "wayland-0";
  // The client library would print its own complaint first.
  if (!name.starts_with('/') && environment("XDG_RUNTIME_DIR").empty()) {
    return "не удалось открыть дисплей Wayland «" + name +
           "»: переменная XDG_RUNTIME_DIR не задана";
  }
  // Given null, the library reads WAYLAND_DISPLAY itself and falls back to wayland-0; name above
  // serves the check and the message.
  wl_display* connection = wl_display_connect(nullptr);
  if (connection == nullptr) return "не удалось открыть дисплей Wayland «" + name + "»";
  wl_display_disconnect(connection);
  return {};
}

}  // namespace

std::vector<std::string> platformsToTry(int argc, const char* const* argv) {
  std::string platforms = "xcb";
  const std::string session = environment("XDG_SESSION_TYPE");
  if (session == "x11") {
    platforms = "xcb";
  } else if (session == "wayland") {
    // Qt stays with X11 on GNOME's Wayland sessions.
    std::string desktops = environment("XDG_CURRENT_DESKTOP") + environment("XDG_SESSION_DESKTOP");
    // tolower is undefined for negative values, hence the unsigned char. "ubuntu:GNOME" then
    // matches "gnome" and keeps xcb.
    for (char& c : desktops) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (desktops.find("gnome") == std::string::npos) platforms = "wayland";
  }
  if (const std::string fromEnvironment = environment("QT_QPA_PLATFORM");
      !fromEnvironment.empty()) {
    platforms = fromEnvironment;
  }
  if (const std::string fromArguments = optionValue(argc, argv, "platform");
      !fromArguments.empty()) {
    platforms = fromArguments;
  }
  return split(platforms);
}

std::string unreachable(int argc, const char* const* argv) {
  std::string problems;
  for (const std::string& platform : platformsToTry(argc, argv)) {
    // "xcb:options" becomes "xcb"; the prefix tests below also accept variants such as
    // "wayland-egl".
    const std::string name = platform.substr(0, platform.find(':'));
    std::string problem;
    if (name.starts_with("xcb")) {
      problem = x11Problem(argc, argv);
    } else if (name.starts_with("wayland")) {
      problem = waylandProblem();
    }
    // One platform without a problem settles it, discarding the problems gathered from earlier
    // entries.
    if (problem.empty()) return {};
    problems += (problems.empty() ? "" : "; ") + problem;
  }
  return problems;
}

}  // namespace display
