// "STATIC": a label, or with SS_ICON an icon (STM_SETICON). With SS_NOTIFY a click notifies
// STN_CLICKED.
#include <memory>

#include "platform/ui/builtin_procs.h"
#include "platform/ui/controls.h"
#include "platform/ui/procedure_table.h"
#include "platform/ui/view_notices.h"
#include "platform/ui/window.h"
#include "platform/ui/window_table.h"

using namespace ombrix::ui::detail;

namespace {

constexpr WORD STN_CLICKED = 0;

struct StaticState : ControlState {
  HICON icon = nullptr;  // borrowed: icons live for the process
};

// Attaches the state that the icon handlers look up through WithControl, hence its place at
// WM_NCCREATE. The result must be TRUE, as FALSE makes window creation fail.
LRESULT OnCreate(HWND hwnd, WPARAM, LPARAM) {
  WithWindow(hwnd, [](WindowData& w) { w.control = std::make_unique<StaticState>(); });
  return TRUE;
}

LRESULT OnSetIcon(HWND hwnd, WPARAM wParam, LPARAM) {
  auto* icon = reinterpret_cast<HICON>(wParam);
  struct Swap {
    HICON previous;
    bool changed;
  };
  // Reads the old icon and stores the new one in a single step, so two threads setting icons
  // cannot both get the same previous one. With the fallback value the message returns 0 and no
  // notice is sent.
  const Swap swap = WithControl<StaticState>(hwnd, Swap{nullptr, false}, [&](WindowData&, StaticState& s) {
    const Swap result{s.icon, s.icon != icon};
    s.icon = icon;
    return result;
  });
  // Sent after WithControl has returned, and only for a different icon, so setting the same one
  // again causes no redraw notice.
  if (swap.changed) NoticeChanged(hwnd);
  return reinterpret_cast<LRESULT>(swap.previous);
}

LRESULT OnGetIcon(HWND hwnd, WPARAM, LPARAM) {
  return WithControl<StaticState>(hwnd, LRESULT{0},
                                  [](WindowData&, StaticState& s) { return reinterpret_cast<LRESULT>(s.icon); });
}

LRESULT OnLButtonUp(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  // Without SS_NOTIFY the label gives the click to the default procedure and its parent hears
  // nothing.
  if (!(GetWindowLongW(hwnd, GWL_STYLE) & SS_NOTIFY)) return DefWindowProcW(hwnd, WM_LBUTTONUP, wParam, lParam);
  NotifyParent(hwnd, STN_CLICKED);
  return 0;
}

constexpr MessageHandler kStaticMessages[] = {
    {WM_NCCREATE, OnCreate},
    {STM_SETICON, OnSetIcon},
    {STM_GETICON, OnGetIcon},
    {WM_LBUTTONUP, OnLButtonUp},
};

}  // namespace

namespace ombrix::ui::detail {

LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return HandleByTable(kStaticMessages, hwnd, msg, wParam, lParam);
}

}  // namespace ombrix::ui::detail
