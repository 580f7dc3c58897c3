// The window access of a real process: the windowing core's thread-safe window functions.
//
// Stateless; the server thread calls it. Posts and sends go through the core's queues, so the
// window's own thread runs its procedure (sends wait for its message loop, a modal one included).
#pragma once

#include "platform/remote/server/window_access.h"

namespace ombrix::remote {

class CoreWindowAccess final : public IWindowAccess {
 public:
  std::vector<WindowInfo> TopLevelWindows() override;
  HWND ChildById(HWND parent, int id) override;
  bool IsWindow(HWND hwnd) override;
  std::string ClassOf(HWND hwnd) override;
  bool Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  SendOutcome Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs) override;
};

}  // namespace ombrix::remote
