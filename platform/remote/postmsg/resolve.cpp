#include "platform/remote/postmsg/resolve.h"

namespace ombrix::remote::postmsg {

namespace {

bool Matches(const WindowInfo& window, const TargetSpec& target) {
  if (target.handle) return window.handle == *target.handle;
  return window.className == target.name || window.title == target.name;
}

}  // namespace

std::optional<WindowRef> FindIn(const ProcessWindows& process, const TargetSpec& target) {
  for (const WindowInfo& window : process.windows) {
    if (Matches(window, target)) return WindowRef{window.handle, target.childId};
  }
  return std::nullopt;
}

std::optional<Match> FindTarget(const std::vector<ProcessWindows>& processes, const TargetSpec& target) {
  for (const ProcessWindows& process : processes) {
    if (auto window = FindIn(process, target)) return Match{&process, *window};
  }
  return std::nullopt;
}

}  // namespace ombrix::remote::postmsg
