#include "platform/remote/postmsg/resolve.h"

#include <algorithm>

namespace ombrix::remote::postmsg {

namespace {

bool Matches(const WindowInfo& window, const WindowTarget& target) {
  // A handle decides alone. Its target has an empty name, which would otherwise match a window
  // without a title.
  if (target.handle) return window.handle == *target.handle;
  return window.className == target.name || window.title == target.name;
}

// The most recently created match; on equal times the one listed first.
const WindowInfo* NewestMatch(const ProcessWindows& process, const WindowTarget& target) {
  const WindowInfo* best = nullptr;
  for (const WindowInfo& window : process.windows) {
    // Strictly greater, so the first of equals stays: with times 5, 9, 9 the second window is
    // returned.
    if (Matches(window, target) && (!best || window.createdNs > best->createdNs)) best = &window;
  }
  return best;
}

}  // namespace

std::optional<WindowRef> FindIn(const ProcessWindows& process, const WindowTarget& target) {
  const WindowInfo* window = NewestMatch(process, target);
  if (!window) return std::nullopt;
  return WindowRef{window->handle, target.childId};
}

std::optional<Match> FindTarget(const std::vector<ProcessWindows>& processes, const WindowTarget& target) {
  const ProcessWindows* bestProcess = nullptr;
  const WindowInfo* best = nullptr;
  for (const ProcessWindows& process : processes) {
    const WindowInfo* window = NewestMatch(process, target);
    // The same strict comparison: the earlier process keeps a tie, which is why the caller's order
    // matters.
    if (window && (!best || window->createdNs > best->createdNs)) {
      bestProcess = &process;
      best = window;
    }
  }
  if (!best) return std::nullopt;
  return Match{bestProcess, WindowRef{best->handle, target.childId}};
}

std::vector<pid_t> ProcessesWith(const std::vector<ProcessWindows>& processes, const WindowTarget& target) {
  std::vector<pid_t> pids;
  for (const ProcessWindows& process : processes) {
    if (NewestMatch(process, target)) pids.push_back(process.pid);
  }
  return pids;
}

std::vector<ListedWindow> NewestFirst(const std::vector<ProcessWindows>& processes) {
  std::vector<ListedWindow> windows;
  for (const ProcessWindows& process : processes) {
    for (const WindowInfo& window : process.windows) windows.push_back({process.pid, window});
  }
  // Stable, so that equal times keep the survey's order: newer process, then the process's own.
  std::stable_sort(windows.begin(), windows.end(), [](const ListedWindow& a, const ListedWindow& b) {
    return a.window.createdNs > b.window.createdNs;
  });
  return windows;
}

}  // namespace ombrix::remote::postmsg
