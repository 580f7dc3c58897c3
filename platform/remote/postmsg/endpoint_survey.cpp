#include "platform/remote/postmsg/endpoint_survey.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <future>
#include <sstream>
#include <system_error>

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

namespace {

// What one endpoint said: its windows, a reason it gave none, or nothing at all (not served).
struct Answer {
  std::optional<ProcessWindows> process;
  std::optional<Unanswered> unanswered;
};

Answer Ask(const EndpointFile& file) {
  ExchangeFailure failure;
  const auto reply = Exchange(file.path, Request{}, kListTimeout, &failure);
  if (!reply) {
    if (ProcessIsGone(file.pid)) {
      unlink(file.path.c_str());  // it ended while we asked
      return {};
    }
    if (failure.notListening) return {};
    return {std::nullopt, Unanswered{file.pid, file.path, failure.text}};
  }
  if (reply->status != Status::Ok) return {std::nullopt, Unanswered{file.pid, file.path, reply->error}};
  return {ProcessWindows{file.pid, file.path, reply->windows}, std::nullopt};
}

// The files worth asking: those of live processes (and of `only`, when given).
std::vector<EndpointFile> LiveEndpoints(const std::filesystem::path& folder, std::optional<pid_t> only) {
  std::vector<EndpointFile> live;
  for (const EndpointFile& file : ListEndpointFiles(folder)) {
    if (only && file.pid != *only) continue;
    if (ProcessIsGone(file.pid)) {
      unlink(file.path.c_str());  // left by a process that died without removing it
      continue;
    }
    live.push_back(file);
  }
  return live;
}

}  // namespace

Survey SurveyEndpoints(const std::filesystem::path& folder, std::optional<pid_t> only) {
  const std::vector<EndpointFile> files = LiveEndpoints(folder, only);
  std::vector<std::future<Answer>> pending;
  std::vector<Answer> answers;
  for (const EndpointFile& file : files) {
    try {
      pending.push_back(std::async(std::launch::async, Ask, file));
    } catch (const std::system_error&) {
      answers.push_back(Ask(file));  // no thread to spare: ask it here
    }
  }
  for (auto& answer : pending) answers.push_back(answer.get());

  Survey survey;
  std::vector<Candidate> candidates;
  for (Answer& answer : answers) {
    if (answer.unanswered) survey.unanswered.push_back(std::move(*answer.unanswered));
    if (answer.process) {
      const pid_t pid = answer.process->pid;
      candidates.push_back({std::move(*answer.process), StartTime(pid)});
    }
  }
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    if (a.startTime != b.startTime) return a.startTime > b.startTime;
    return a.process.pid > b.process.pid;
  });
  for (Candidate& candidate : candidates) survey.processes.push_back(std::move(candidate.process));
  std::sort(survey.unanswered.begin(), survey.unanswered.end(),
            [](const Unanswered& a, const Unanswered& b) { return a.pid < b.pid; });
  return survey;
}

}  // namespace ombrix::remote::postmsg
