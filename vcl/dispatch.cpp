#include "vcl/dispatch.h"

#include <exception>

#include "vcl/application.h"
#include "vcl/exception.h"
#include "vcl/modal.h"

namespace vcl {
namespace {

void report(const std::exception& e) noexcept {
  try {
    if (Application != nullptr) {
      Application->ShowException(e);
    } else {
      presenter().showError(e.what());
    }
  } catch (...) {
    // The error box itself failed (out of memory, say): there is nobody left to tell, and
    // unwinding into Qt would be worse than losing the report.
  }
}

}  // namespace

void dispatch(const std::function<void()>& handler) noexcept {
  try {
    if (handler) handler();
  } catch (const std::exception& e) {
    report(e);
  } catch (...) {
    report(Exception(""));
  }
}

void dispatchNotify(const TNotifyEvent& event, TObject* Sender) noexcept {
  dispatch([&event, Sender] {
    const TNotifyEvent handler = event;
    if (handler) handler(Sender);
  });
}

}  // namespace vcl
