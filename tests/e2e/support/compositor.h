// A Wayland compositor a test can see: weston with its desktop shell, or GNOME's mutter, its
// output the one window of an X server of its own. What the compositor shows is that
// server's screen, and input that xdotool gives that server reaches the compositor's seat.
// Whether a program has a window there is seen on the screen, beside the picture of the
// compositor with no client that was taken when it started.
#pragma once

#include <QImage>
#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "process.h"
#include "x_session.h"

namespace e2e {

enum class CompositorKind { weston, mutter };

// "weston" or "mutter": the program's name, for test names and messages.
const char* nameOf(CompositorKind kind);
inline void PrintTo(CompositorKind kind, std::ostream* out) {
  *out << nameOf(kind);
}

class Compositor {
 public:
  // Its output holds the game's window, frame included.
  static constexpr int kWidth = 900;
  static constexpr int kHeight = 700;

  // Listens on `socket` in XDG_RUNTIME_DIR.
  Compositor(CompositorKind kind, const std::string& socket);
  ~Compositor();
  Compositor(const Compositor&) = delete;
  Compositor& operator=(const Compositor&) = delete;

  CompositorKind kind() const { return kind_; }
  // Why it is not ready; empty when it is.
  const std::string& problem() const { return problem_; }
  const std::string& socket() const { return socket_; }
  const std::string& display() const;  // the X server its output is on

  // What its output shows now: kWidth x kHeight, RGB32; null when no shot could be taken.
  QImage screen() const;
  // Whether a shot shows a client's window (or menu): more differs from the output with no
  // client, once it had drawn its background, than the cursor could change.
  bool showsAWindow(const QImage& shot) const;
  // Until no client's window shows any more.
  bool waitUntilIdle(std::chrono::milliseconds timeout) const;

  // Input on the compositor's seat, at output coordinates.
  void xdotool(std::vector<std::string> arguments) const;

 private:
  void startWeston();
  void startMutter();

  CompositorKind kind_;
  std::string socket_;
  std::string problem_;
  std::filesystem::path log_;
  // Stopped in the reverse order: the compositor, then its bus, then its X server.
  std::unique_ptr<XServer> x_;
  std::unique_ptr<Child> bus_;
  std::unique_ptr<Child> server_;
  QImage idle_;
};

}  // namespace e2e
