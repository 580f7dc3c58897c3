// The client's side of the endpoints: one request/reply exchange with a process, and a survey of
// every serving process of our user with its top-level windows.
//
// The survey removes sockets left by processes that no longer exist and skips any endpoint that
// does not answer; it lists processes newest first (by start time), each with its windows newest
// first as the process reported them. Stateless functions; any thread.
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

struct Survey {
  std::vector<ProcessWindows> processes;  // newest first
  std::vector<std::string> problems;      // endpoints that could not be asked, one line each
};

Survey SurveyEndpoints(const std::filesystem::path& folder);

}  // namespace ombrix::remote::postmsg
