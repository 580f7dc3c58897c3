// Finding windows: handle checks, the owner thread, creation stamps, search and enumeration.
#include "platform/kernel/thread.h"
#include "platform/ui/window.h"
#include "platform/ui/window_table.h"

using namespace ombrix::ui::detail;

namespace {

// Answers questions about windows by handle, by name or by walking the tree. Enumeration works in
// two stages: the handles are copied while the table is locked, then EnumerateSnapshot calls the
// caller's function without the lock, so that function may create or destroy windows. Descendants
// are collected depth first, each child directly before its own children: A, A's child, then B.
void CollectDescendantsLocked(WindowTable& table, HWND parent, std::vector<HWND>& out) {
  WindowData* w = table.FindLocked(parent);
  if (!w) return;
  for (HWND c : w->children) {
    out.push_back(c);
    CollectDescendantsLocked(table, c, out);
  }
}

// Calls `proc` for each window of the snapshot still alive, outside the lock, until it says stop.
BOOL EnumerateSnapshot(const std::vector<HWND>& snapshot, WNDENUMPROC proc, LPARAM lParam) {
  for (HWND hwnd : snapshot) {
    // Checked again at each step, since an earlier call may have destroyed this window.
    if (IsWindow(hwnd) && !proc(hwnd, lParam)) return FALSE;
  }
  return TRUE;
}

}  // namespace

BOOL IsWindow(HWND hwnd) { return hwnd && WithWindow(hwnd, [](WindowData&) {}) ? TRUE : FALSE; }

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
  const DWORD thread = WithWindow(hwnd, [](WindowData& w) { return w.threadId; }).value_or(0);
  // For an unknown window the thread is 0 and *processId is left as it was.
  if (thread && processId) *processId = GetCurrentProcessId();
  return thread;
}

std::optional<std::uint64_t> ombrix::ui::WindowCreationTimeNs(HWND hwnd) {
  return WithWindow(hwnd, [](WindowData& w) { return w.createdNs; });
}

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
  auto& table = WindowTable::Instance();
  std::lock_guard lock(table.Mutex());
  const auto& tops = table.TopLevelsLocked();
  // Walks backwards, so of several matches the newest top-level window wins. A null class or
  // window name matches anything.
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    WindowData* w = table.FindLocked(*it);
    if (!w || w->destroying) continue;
    if (className && !EqualsIgnoreCase(w->cls->name, className)) continue;
    if (windowName && !EqualsIgnoreCase(w->text, windowName)) continue;
    return w->hwnd;
  }
  return nullptr;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  std::vector<HWND> snapshot;
  {
    auto& table = WindowTable::Instance();
    // The inner block ends the lock before any callback runs.
    std::lock_guard lock(table.Mutex());
    snapshot.assign(table.TopLevelsLocked().rbegin(), table.TopLevelsLocked().rend());
  }
  return EnumerateSnapshot(snapshot, proc, lParam);
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  std::vector<HWND> snapshot;
  {
    auto& table = WindowTable::Instance();
    std::lock_guard lock(table.Mutex());
    // An unknown parent leaves the snapshot empty, and the call then returns TRUE without calling
    // proc.
    CollectDescendantsLocked(table, parent, snapshot);
  }
  return EnumerateSnapshot(snapshot, proc, lParam);
}
