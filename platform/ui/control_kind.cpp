// Which built-in class a window is, and the common-controls entry points.
#include "platform/ui/builtin_procs.h"
#include "platform/ui/controls.h"
#include "platform/ui/window_table.h"

namespace ombrix::ui::detail {

// Compares the procedure registered with the window's class against the built-in ones. Windows of
// an application's own class give None.
ControlKind KindOf(HWND hwnd) {
  struct Entry {
    WNDPROC proc;
    ControlKind kind;
  };
  static constexpr Entry kKinds[] = {
      {ButtonProc, ControlKind::Button},         {StaticProc, ControlKind::Static},
      {EditProc, ControlKind::Edit},             {ComboBoxProc, ControlKind::ComboBox},
      {TrackbarProc, ControlKind::Trackbar},     {CommandBarProc, ControlKind::CommandBar},
      {StatusBarProc, ControlKind::StatusBar},   {DefDlgProcW, ControlKind::Dialog},
  };
  // By class, so a subclassed control keeps its kind.
  WNDPROC proc = WithWindow(hwnd, [](WindowData& w) { return w.cls->proc; }).value_or(nullptr);
  // A missing window left proc null, which equals no entry, so it ends as None too.
  for (const Entry& e : kKinds) {
    if (e.proc == proc) return e.kind;
  }
  return ControlKind::None;
}

}  // namespace ombrix::ui::detail

void InitCommonControls() { ombrix::ui::detail::EnsureBuiltInClasses(); }

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
  // The size must match exactly. The class flags in dwICC are not read: whichever are set, the
  // same call covers the built-in classes.
  if (!init || init->dwSize != sizeof(INITCOMMONCONTROLSEX)) return FALSE;
  ombrix::ui::detail::EnsureBuiltInClasses();
  return TRUE;
}
