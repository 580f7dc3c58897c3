// A top-level test window that records what it receives, so tests can assert the notifications
// a control or gesture sends to its parent.
#pragma once

#include <vector>

#include "platform/ui/ui.h"

namespace ombrix::ui::testing {

struct Received {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class RecorderWindow {
 public:
  RecorderWindow();
  ~RecorderWindow();
  HWND hwnd() const { return hwnd_; }
  // A child control of the given class, style and ID.
  HWND AddControl(LPCWSTR className, DWORD style, int id, LPCWSTR text = u"", int x = 0, int y = 0, int cx = 100,
                  int cy = 20);
  // Messages of these kinds received so far.
  std::vector<Received> Of(UINT message) const;
  // WM_COMMAND notification codes (high words) received from the control with this ID.
  std::vector<WORD> CommandCodes(int id) const;
  void Clear() { received_.clear(); }

 private:
  static LRESULT Proc(HWND, UINT, WPARAM, LPARAM);
  HWND hwnd_ = nullptr;
  std::vector<Received> received_;
};

}  // namespace ombrix::ui::testing
