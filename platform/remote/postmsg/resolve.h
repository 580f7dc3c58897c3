// Finds the window a TARGET names among the surveyed processes, and orders the listing.
//
// A name matches a window whose class or title equals it exactly; a handle matches that window.
// Across all processes the most recently created match wins, by the creation times the processes
// report (one monotonic clock for the whole system); on equal times the newer process wins, and
// within a process the window it lists first. A child ID is carried along for the serving process
// to look up. A handle means a window only within its own process, and every process numbers its
// windows alike, so ProcessesWith tells the caller when a handle alone does not say which window.
// Pure functions; any thread.
#pragma once

#include <optional>
#include <vector>

#include "platform/remote/postmsg/command_line.h"
#include "platform/remote/postmsg/endpoint_survey.h"

namespace ombrix::remote::postmsg {

struct Match {
  const ProcessWindows* process = nullptr;
  WindowRef window;
};

std::optional<WindowRef> FindIn(const ProcessWindows& process, const WindowTarget& target);
// `processes` newest first, as the survey gives them.
std::optional<Match> FindTarget(const std::vector<ProcessWindows>& processes, const WindowTarget& target);
// The processes that have a top-level window matching target, in the order given.
std::vector<pid_t> ProcessesWith(const std::vector<ProcessWindows>& processes, const WindowTarget& target);

struct ListedWindow {
  pid_t pid = 0;
  WindowInfo window;
};
// Every window of every process, most recently created first, with the same tie order.
std::vector<ListedWindow> NewestFirst(const std::vector<ProcessWindows>& processes);

}  // namespace ombrix::remote::postmsg
