#include "platform/ui/program_close.h"

#include <optional>
#include <vector>

#include "platform/kernel/thread.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message.h"
#include "platform/ui/termination_signals.h"
#include "platform/ui/window_table.h"

namespace ombrix::ui::detail {
namespace {

// A close asked for and not yet carried through to the top-level windows.
thread_local bool t_closing = false;

struct ModalDialog {
  HWND hwnd;
  bool ended;
};

// The newest modal dialog of this thread that still exists: the one whose loop runs innermost.
std::optional<ModalDialog> NewestModalDialog(DWORD thread) {
  auto& table = WindowTable::Instance();
  std::lock_guard lock(table.Mutex());
  const std::vector<HWND>& tops = table.TopLevelsLocked();
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    const WindowData* w = table.FindLocked(*it);
    if (w && w->threadId == thread && !w->destroying && w->dialog && w->dialog->modal) {
      return ModalDialog{w->hwnd, w->dialog->ended};
    }
  }
  return std::nullopt;
}

bool HasEnded(HWND dialog) {
  return WithWindow(dialog, [](WindowData& w) { return w.dialog && w.dialog->ended; }).value_or(true);
}

// As its close box would; one that stays open is ended with IDCANCEL.
void EndModalDialog(HWND dialog, DWORD thread) {
  SendMessageW(dialog, WM_CLOSE, 0, 0);
  if (IsWindow(dialog) && !HasEnded(dialog)) EndDialog(dialog, IDCANCEL);
  // Wakes the loop to see the end, also when the dialog was destroyed rather than ended.
  PostThreadMessageW(thread, WM_NULL, 0, 0);
}

std::vector<HWND> UnownedTopLevels(DWORD thread) {
  std::vector<HWND> unowned;
  auto& table = WindowTable::Instance();
  std::lock_guard lock(table.Mutex());
  for (HWND top : table.TopLevelsLocked()) {
    const WindowData* w = table.FindLocked(top);
    if (w && w->threadId == thread && !w->destroying && !w->owner) unowned.push_back(top);
  }
  return unowned;
}

}  // namespace

void ServeTerminationRequest() {
  if (TakeTerminationRequest()) t_closing = true;
  if (!t_closing) return;
  const DWORD self = GetCurrentThreadId();
  if (const std::optional<ModalDialog> modal = NewestModalDialog(self)) {
    // An ended one is still unwinding its loop; the next retrieval goes on from the one outside.
    if (!modal->ended) EndModalDialog(modal->hwnd, self);
    return;
  }
  t_closing = false;
  const std::vector<HWND> windows = UnownedTopLevels(self);
  if (windows.empty()) PostQuitMessage(0);
  for (HWND hwnd : windows) PostMessageW(hwnd, WM_CLOSE, 0, 0);
}

}  // namespace ombrix::ui::detail
