#include "platform/remote/postmsg/endpoint_survey.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/remote/wire/socket_folder.h"
#include "platform/remote/wire/unix_socket.h"

namespace ombrix::remote::postmsg {

namespace {

constexpr std::chrono::milliseconds kListTimeout{3000};

// The process's start time in clock ticks since boot (field 22 of /proc/PID/stat), 0 if unknown.
unsigned long long StartTime(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The command name may hold spaces and parentheses: fields are counted after its last ')'.
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  for (int index = 3; fields >> field; ++index) {
    if (index == 22) return std::strtoull(field.c_str(), nullptr, 10);
  }
  return 0;
}

struct Candidate {
  ProcessWindows process;
  unsigned long long startTime = 0;
};

}  // namespace

std::optional<Reply> Exchange(const std::filesystem::path& socket, const Request& request,
                              std::chrono::milliseconds timeout, ExchangeFailure* failure) {
  const auto fail = [&](std::string text, bool notListening = false) {
    if (failure) *failure = {notListening, std::move(text)};
    return std::nullopt;
  };
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int connectError = 0;
  const UnixSocket connection = UnixSocket::Connect(socket, deadline, &connectError);
  if (!connection.Valid()) {
    const bool notListening = connectError == ECONNREFUSED || connectError == ENOENT;
    return fail(std::string("cannot connect: ") + std::strerror(connectError), notListening);
  }
  // A server that refuses a request may answer and hang up before reading it all, so a failed
  // write still leaves a reply to read.
  const IoResult sent = connection.WriteFrame(EncodeRequest(request), deadline);
  std::vector<std::uint8_t> payload;
  switch (connection.ReadFrame(kMaxReplyBytes, deadline, payload)) {
    case IoResult::Ok:
      break;
    case IoResult::TimedOut:
      return fail("no reply in time");
    default:
      return fail(sent == IoResult::Ok ? "no reply" : "cannot send the request");
  }
  std::string error;
  auto reply = DecodeReply(payload, &error);
  if (!reply) return fail("bad reply: " + error);
  return reply;
}

Survey SurveyEndpoints(const std::filesystem::path& folder) {
  Survey survey;
  std::vector<Candidate> candidates;
  for (const EndpointFile& file : ListEndpointFiles(folder)) {
    if (ProcessIsGone(file.pid)) {
      unlink(file.path.c_str());  // left by a process that died without removing it
      continue;
    }
    ExchangeFailure failure;
    const auto reply = Exchange(file.path, Request{}, kListTimeout, &failure);
    if (!reply) {
      // An unserved socket of a live process (a reused process ID, or an endpoint still
      // starting) is skipped quietly and left alone.
      if (ProcessIsGone(file.pid)) {
        unlink(file.path.c_str());
      } else if (!failure.notListening) {
        survey.problems.push_back("process " + std::to_string(file.pid) + ": " + failure.text);
      }
      continue;
    }
    if (reply->status != Status::Ok) {
      survey.problems.push_back("process " + std::to_string(file.pid) + ": " + reply->error);
      continue;
    }
    candidates.push_back({{file.pid, file.path, reply->windows}, StartTime(file.pid)});
  }
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    if (a.startTime != b.startTime) return a.startTime > b.startTime;
    return a.process.pid > b.process.pid;
  });
  for (Candidate& candidate : candidates) survey.processes.push_back(std::move(candidate.process));
  return survey;
}

}  // namespace ombrix::remote::postmsg
