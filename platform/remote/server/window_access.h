// The endpoint's view of the process's windows: the few window functions the server calls.
//
// The endpoint reaches windows only through this interface, so that the server and its request
// handling can be tested against a fake; CoreWindowAccess is the real one (core_window_access.h).
// Implementations are called on the server thread and must be safe there: posts go through the
// window's queue, sends are answered by the window's own thread.
#pragma once

#include <string>
#include <vector>

#include "platform/remote/wire/protocol.h"
#include "platform/win/types.h"

namespace ombrix::remote {

struct SendOutcome {
  enum class Kind { Answered, Gone, TimedOut };
  Kind kind = Kind::Answered;
  LRESULT result = 0;  // when Answered
};

class IWindowAccess {
 public:
  virtual ~IWindowAccess() = default;

  // Top-level windows, newest first, each with its creation time on the system's monotonic clock;
  // class and title as UTF-8, cut to kMaxNameBytes.
  virtual std::vector<WindowInfo> TopLevelWindows() = 0;
  // The child control of parent with that ID, or null.
  virtual HWND ChildById(HWND parent, int id) = 0;
  virtual bool IsWindow(HWND hwnd) = 0;
  // The window's class name as UTF-8 (empty for no window): a class message's meaning depends on it.
  virtual std::string ClassOf(HWND hwnd) = 0;
  // False when the message could not be queued.
  virtual bool Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  // Waits at most timeoutMs for the window's thread to answer. Pointers in the parameters stay
  // valid until this returns.
  virtual SendOutcome Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs) = 0;
};

}  // namespace ombrix::remote
