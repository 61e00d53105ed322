#include "vcl/dispatch.h"

#include <cstdio>
#include <exception>

#include "vcl/application.h"
#include "vcl/exception.h"
#include "vcl/modal.h"
#include "vcl/timer.h"

namespace vcl {
namespace {

void report(const std::exception& e) noexcept {
  try {
    if (Application != nullptr) {
      Application->ShowException(e);
    } else {
      ShowErrorBox(e.what());
    }
  } catch (...) {
    // The error box itself failed (out of memory, say): the terminal is the last place left
    // to tell, and unwinding into Qt would be worse than losing the report.
    std::fputs(e.what(), stderr);
    std::fputc('\n', stderr);
  }
}

void run(const std::function<void()>& handler) noexcept {
  try {
    if (handler) handler();
  } catch (const std::exception& e) {
    report(e);
  } catch (...) {
    report(Exception(""));
  }
}

void runNotify(const TNotifyEvent& event, TObject* Sender) noexcept {
  run([&event, Sender] {
    const TNotifyEvent handler = event;
    if (handler) handler(Sender);
  });
}

}  // namespace

void dispatch(const std::function<void()>& handler) noexcept {
  run(handler);
  WakeTimers();
}

void dispatchNotify(const TNotifyEvent& event, TObject* Sender) noexcept {
  runNotify(event, Sender);
  WakeTimers();
}

void dispatchTick(const TNotifyEvent& event, TObject* Sender) noexcept {
  runNotify(event, Sender);
}

}  // namespace vcl
