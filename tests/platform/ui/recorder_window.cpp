/*
 * Creates a visible window whose procedure records messages before passing them to the default
 * handling. The object's address travels through the creation parameter into the window's user
 * data, where Proc finds it again, so the object must stay in place while the window lives. Of and
 * CommandCodes filter the recorded list in order of arrival.
 */
#include "tests/platform/ui/recorder_window.h"

namespace ombrix::ui::testing {
namespace {

constexpr WCHAR kClass[] = u"UiTestRecorder";

}  // namespace

RecorderWindow::RecorderWindow() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = Proc;
  wc.lpszClassName = kClass;
  RegisterClassW(&wc);  // fails harmlessly once registered
  hwnd_ = CreateWindowExW(0, kClass, u"Recorder", WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr, this);
}

RecorderWindow::~RecorderWindow() {
  // A test may have destroyed the window already. Doing it in the destructor body keeps the list
  // alive for the messages destruction sends.
  if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

HWND RecorderWindow::AddControl(LPCWSTR className, DWORD style, int id, LPCWSTR text, int x, int y, int cx, int cy) {
  return CreateWindowExW(0, className, text, style | WS_CHILD | WS_VISIBLE, x, y, cx, cy, hwnd_,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

std::vector<Received> RecorderWindow::Of(UINT message) const {
  std::vector<Received> out;
  for (const Received& r : received_) {
    if (r.message == message) out.push_back(r);
  }
  return out;
}

std::vector<WORD> RecorderWindow::CommandCodes(int id) const {
  std::vector<WORD> out;
  for (const Received& r : Of(WM_COMMAND)) {
    if (LOWORD(r.wParam) == id) out.push_back(HIWORD(r.wParam));
  }
  return out;
}

LRESULT RecorderWindow::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    SetWindowLongPtrW(hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
  }
  auto* self = reinterpret_cast<RecorderWindow*>(GetWindowLongPtrW(hwnd, GWL_USERDATA));
  // Messages that come before WM_NCCREATE find no object and go unrecorded.
  if (self) self->received_.push_back({msg, wParam, lParam});
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace ombrix::ui::testing
