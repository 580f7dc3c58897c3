// Finds the window a TARGET names among the surveyed processes.
//
// A name matches a window whose class or title equals it exactly; a handle matches that window.
// The newest process with a match wins, and within it the newest matching window. A child ID is
// carried along for the serving process to look up. Pure functions; any thread.
#pragma once

#include <optional>
#include <vector>

#include "platform/remote/postmsg/command_line.h"
#include "platform/remote/postmsg/endpoints.h"

namespace ombrix::remote::postmsg {

struct Match {
  const ProcessWindows* process = nullptr;
  WindowRef window;
};

std::optional<WindowRef> FindIn(const ProcessWindows& process, const TargetSpec& target);
std::optional<Match> FindTarget(const std::vector<ProcessWindows>& processes, const TargetSpec& target);

}  // namespace ombrix::remote::postmsg
