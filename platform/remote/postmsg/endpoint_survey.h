// The client's side of the endpoints: one request/reply exchange with a process, and a survey of
// every serving process of our user with its top-level windows.
//
// The survey removes sockets left by processes that no longer exist, asks every other endpoint at
// once (so one that is slow to answer costs its time-out only once, not once per endpoint) and
// names those that did not answer; it lists processes newest first (by start time), each with its
// windows newest first as the process reported them. Stateless functions; any thread (the survey
// runs its exchanges on threads of its own and returns when they are done).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/remote/wire/protocol.h"

namespace ombrix::remote::postmsg {

struct ExchangeFailure {
  bool notListening = false;  // nothing serves the socket (refused, or it is gone)
  std::string text;
};

// Sends one request and waits for its reply until timeout. On failure *failure says why.
std::optional<Reply> Exchange(const std::filesystem::path& socket, const Request& request,
                              std::chrono::milliseconds timeout, ExchangeFailure* failure);

struct ProcessWindows {
  pid_t pid = 0;
  std::filesystem::path socket;
  std::vector<WindowInfo> windows;
};

// An endpoint of a live process that was asked and gave no usable answer.
struct Unanswered {
  pid_t pid = 0;
  std::filesystem::path socket;
  std::string why;
};

struct Survey {
  std::vector<ProcessWindows> processes;  // newest first
  std::vector<Unanswered> unanswered;     // in process ID order
};

// Every endpoint in the folder, or only process `only`'s when given. A socket that nothing serves
// (a reused process ID, an endpoint still starting) is left out quietly.
Survey SurveyEndpoints(const std::filesystem::path& folder, std::optional<pid_t> only = std::nullopt);

}  // namespace ombrix::remote::postmsg
