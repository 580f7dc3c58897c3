/*
 * Checks how a target, given by name or by handle, is matched against the windows of several
 * processes. Each test builds a survey by hand, as a list of processes with their windows and
 * creation times, and passes it to FindTarget, NewestFirst or ProcessesWith. No socket or real
 * window is involved, so creation times and list order can be set freely. The rule checked
 * throughout is that a later creation time wins, and that survey order decides only between equal
 * times.
 */
#include "platform/remote/postmsg/resolve.h"

#include <gtest/gtest.h>

namespace ombrix::remote::postmsg {
namespace {

// Two processes as the survey gives them, newer process first. The older one made its "OMBRIX"
// window after the newer one made its own, and both use handle 0x10 for different windows.
std::vector<ProcessWindows> TwoProcesses() {
  // By creation time the windows interleave: 500 and 300 belong to process 200, 400 and 100 to
  // process 100. Sorting by process alone would therefore give a wrong order.
  return {
      {200, "200.sock", {{0x20, 500, "#32770", "Capture Pin"}, {0x10, 300, "OMBRIX", "Ombrix"}}},
      {100, "100.sock", {{0x30, 400, "OMBRIX", "Ombrix"}, {0x10, 100, "Viewer", "Shared"}}},
  };
}

// The name may match a window's class or its title; the handle stays unset.
WindowTarget Named(std::string name, std::optional<std::uint32_t> childId = std::nullopt) {
  return {std::move(name), std::nullopt, childId};
}

WindowTarget Handle(std::uint64_t handle) { return {"", handle, std::nullopt}; }

TEST(PostmsgResolve, TheMostRecentlyCreatedMatchWinsAcrossProcesses) {
  struct Case {
    const char* what;
    std::vector<ProcessWindows> processes;
    WindowTarget target;
    pid_t pid;  // 0: no match
    WindowRef window;
  };
  // Lowers window 0x30 from 400 to 300, the time of 0x10 in process 200, so both "OMBRIX" windows
  // tie.
  auto tied = TwoProcesses();
  tied[1].windows[0].createdNs = 300;
  auto reversed = TwoProcesses();
  // The list now has 0x21 (time 100) before 0x22 (time 600), so taking the first match would pick
  // the wrong window.
  reversed[0].windows[0] = {0x21, 100, "#32770", "Older"};
  reversed[0].windows.push_back({0x22, 600, "#32770", "Newer"});
  const Case cases[] = {
      {"an older process's later window", TwoProcesses(), Named("OMBRIX"), 100, {0x30, std::nullopt}},
      {"by title as well", TwoProcesses(), Named("Ombrix"), 100, {0x30, std::nullopt}},
      {"only the newer process matches", TwoProcesses(), Named("#32770"), 200, {0x20, std::nullopt}},
      {"only the older process matches", TwoProcesses(), Named("Viewer"), 100, {0x10, std::nullopt}},
      {"the child ID goes along", TwoProcesses(), Named("OMBRIX", 1002), 100, {0x30, 1002}},
      {"equal times: the newer process", tied, Named("OMBRIX"), 200, {0x10, std::nullopt}},
      {"a handle in two processes: the later window", TwoProcesses(), Handle(0x10), 200, {0x10, std::nullopt}},
      {"within a process by time, not list order", reversed, Named("#32770"), 200, {0x22, std::nullopt}},
      {"no match", TwoProcesses(), Named("Nothing"), 0, {}},
      {"names compare exactly", TwoProcesses(), Named("ombrix"), 0, {}},
      {"no processes", {}, Named("OMBRIX"), 0, {}},
  };
  for (const Case& c : cases) {
    const auto match = FindTarget(c.processes, c.target);
    if (c.pid == 0) {
      EXPECT_FALSE(match) << c.what;
      continue;
    }
    ASSERT_TRUE(match) << c.what;
    EXPECT_EQ(match->process->pid, c.pid) << c.what;
    EXPECT_EQ(match->window, c.window) << c.what;
  }
}

TEST(PostmsgResolve, TheListingIsNewestFirstAcrossProcesses) {
  using Listed = std::pair<pid_t, std::uint64_t>;
  const auto handles = [](const std::vector<ListedWindow>& windows) {
    std::vector<Listed> out;
    for (const ListedWindow& listed : windows) out.push_back({listed.pid, listed.window.handle});
    return out;
  };
  // Times 500, 400, 300, 100 alternate between the two processes.
  EXPECT_EQ(handles(NewestFirst(TwoProcesses())),
            (std::vector<Listed>{{200, 0x20}, {100, 0x30}, {200, 0x10}, {100, 0x10}}));
  EXPECT_EQ(NewestFirst(TwoProcesses())[2].window.title, "Ombrix");

  // Equal times keep the survey's order: the newer process, then the order it listed.
  std::vector<ProcessWindows> tied = {
      {200, "200.sock", {{0x1, 7, "A", ""}, {0x2, 7, "B", ""}}},
      {100, "100.sock", {{0x3, 7, "C", ""}}},
  };
  EXPECT_EQ(handles(NewestFirst(tied)), (std::vector<Listed>{{200, 0x1}, {200, 0x2}, {100, 0x3}}));
  EXPECT_TRUE(NewestFirst({}).empty());
}

TEST(PostmsgResolve, ProcessesWithAWindowThatMatches) {
  EXPECT_EQ(ProcessesWith(TwoProcesses(), Handle(0x10)), (std::vector<pid_t>{200, 100}));
  EXPECT_EQ(ProcessesWith(TwoProcesses(), Handle(0x30)), (std::vector<pid_t>{100}));
  // Process 100 has the later "OMBRIX" window, yet 200 comes first: the pids keep the survey's
  // order.
  EXPECT_EQ(ProcessesWith(TwoProcesses(), Named("OMBRIX")), (std::vector<pid_t>{200, 100}));
  EXPECT_TRUE(ProcessesWith(TwoProcesses(), Handle(0x99)).empty());
}

}  // namespace
}  // namespace ombrix::remote::postmsg
