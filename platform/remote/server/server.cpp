#include "platform/remote/server/server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>

namespace ombrix::remote {

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds until the earliest deadline for poll; -1 (no limit) when nothing waits.
int PollTimeout(const std::vector<Deadline>& deadlines, Clock::time_point now) {
  if (deadlines.empty()) return -1;
  const Deadline first = *std::min_element(deadlines.begin(), deadlines.end());
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(first - now).count() + 1;
  return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

}  // namespace

Server::Server(UnixSocket listener, IWindowAccess& windows, ServerOptions options)
    : listener_(std::move(listener)),
      options_(options),
      handler_(windows, options.sendTimeoutMs),
      workers_(std::max(1, options.workers)) {
  if (!workers_.Running()) return;
  // Stop wakes the thread through this pipe; without it the thread could never be stopped.
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  wakeRead_ = pipeEnds[0];
  wakeWrite_ = pipeEnds[1];
  thread_ = std::thread([this] { Run(); });
}

Server::~Server() {
  // The thread must have ended before the pipe is closed, since it polls the read end.
  Stop();
  if (wakeRead_ >= 0) close(wakeRead_);
  if (wakeWrite_ >= 0) close(wakeWrite_);
}

void Server::Stop() {
  if (thread_.joinable()) {
    const char byte = 1;
    (void)!write(wakeWrite_, &byte, 1);
    thread_.join();
  }
  workers_.Stop();
  listener_ = UnixSocket();  // later clients are refused at once instead of waiting in the backlog
}

void Server::Run() {
  std::vector<Waiting> waiting;
  std::vector<pollfd> entries;
  std::vector<Deadline> deadlines;
  for (;;) {
    const bool roomForMore = waiting.size() < options_.maxWaitingConnections;
    entries.assign({{wakeRead_, POLLIN, 0}, {roomForMore ? listener_.Fd() : -1, POLLIN, 0}});
    deadlines.clear();
    for (const Waiting& connection : waiting) {
      entries.push_back({connection.socket.Fd(), POLLIN, 0});
      deadlines.push_back(connection.deadline);
    }
    if (poll(entries.data(), entries.size(), PollTimeout(deadlines, Clock::now())) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (entries[0].revents != 0) return;
    if ((entries[1].revents & (POLLERR | POLLNVAL)) != 0) return;

    const auto now = Clock::now();
    // Entries past the first two follow `waiting` in order; those with news are read now.
    for (std::size_t i = 0; i < waiting.size(); ++i) {
      if (entries[i + 2].revents != 0) waiting[i].reader.ReadFrom(waiting[i].socket);
    }
    for (auto it = waiting.begin(); it != waiting.end();) {
      it = Finish(*it, now) ? waiting.erase(it) : it + 1;
    }
    if ((entries[1].revents & POLLIN) != 0) AcceptAll(waiting);
  }
}

void Server::AcceptAll(std::vector<Waiting>& waiting) {
  while (waiting.size() < options_.maxWaitingConnections) {
    UnixSocket connection(accept4(listener_.Fd(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    if (!connection.Valid()) return;  // none left (EAGAIN), or one that failed on its way in
    const std::optional<uid_t> peer = connection.PeerUid();
    if (!peer || *peer != options_.allowedUid) {
      Respond(std::move(connection),
              ErrorReply(Status::Refused, "peer is not user " + std::to_string(options_.allowedUid)), {});
      continue;
    }
    waiting.push_back({std::move(connection), RequestReader(kMaxRequestBytes), Clock::now() + options_.ioTimeout});
  }
}

bool Server::Finish(Waiting& connection, Clock::time_point now) {
  std::optional<Reply> error;
  switch (connection.reader.Current()) {
    case RequestReader::State::Reading:
      if (now < connection.deadline) return false;
      error = ErrorReply(Status::BadRequest, "request incomplete");
      break;
    case RequestReader::State::Complete:
      break;
    case RequestReader::State::TooLarge:
      error = ErrorReply(Status::BadRequest, "request too large");
      break;
    case RequestReader::State::Closed:
    case RequestReader::State::Failed:
      error = ErrorReply(Status::BadRequest, "connection failed");
      break;
  }
  Respond(std::move(connection.socket), std::move(error), connection.reader.TakePayload());
  return true;
}

void Server::Respond(UnixSocket connection, std::optional<Reply> error, std::vector<std::uint8_t> payload) {
  // std::function needs a copyable job: the move-only socket travels in a shared holder.
  auto socket = std::make_shared<UnixSocket>(std::move(connection));
  (void)workers_.Submit([this, socket, error = std::move(error), payload = std::move(payload)] {
    const Reply reply = error ? *error : Answer(payload);
    // A peer that left early misses its reply; nothing else to do about it.
    (void)socket->WriteFrame(EncodeReply(reply), Clock::now() + options_.ioTimeout);
  });
}

Reply Server::Answer(const std::vector<std::uint8_t>& payload) {
  std::string error;
  const std::optional<Request> request = DecodeRequest(payload, &error);
  if (!request) return ErrorReply(Status::BadRequest, error);
  return handler_.Handle(*request);
}

}  // namespace ombrix::remote
