/*
 * Runs one thread that takes clients in turn: it waits for a connection, checks who is calling,
 * reads one request, has the handler carry it out and writes one reply. Requests are thus handled
 * one at a time, and a window slow to answer holds up the clients behind it. A pipe polled beside
 * the listener ends the loop.
 */
#include "platform/remote/server/server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace ombrix::remote {

Server::Server(UnixSocket listener, IWindowAccess& windows, ServerOptions options)
    : listener_(std::move(listener)), options_(options), handler_(windows, options.sendTimeoutMs) {
  // Stop wakes the thread through this pipe; without it the thread could never be stopped.
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  wakeRead_ = pipeEnds[0];
  wakeWrite_ = pipeEnds[1];
  // Started last, because Run uses the listener, the handler and the pipe at once.
  thread_ = std::thread([this] { Run(); });
}

Server::~Server() {
  // The thread must have ended before the pipe is closed, since it polls the read end.
  Stop();
  if (wakeRead_ >= 0) close(wakeRead_);
  if (wakeWrite_ >= 0) close(wakeWrite_);
}

void Server::Stop() {
  // Makes a repeated call harmless, such as the destructor's after an explicit Stop.
  if (!thread_.joinable()) return;
  const char byte = 1;
  (void)!write(wakeWrite_, &byte, 1);
  // Waits for a request in progress to finish; Run looks at the pipe between connections.
  thread_.join();
  listener_ = UnixSocket();  // later clients are refused at once instead of waiting in the backlog
}

void Server::Run() {
  for (;;) {
    pollfd entries[2] = {{listener_.Fd(), POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    if (poll(entries, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Looked at before the listener, so a stop wins over a client that is waiting. The byte is not
    // read, as the loop ends here.
    if (entries[1].revents != 0) return;
    if ((entries[0].revents & (POLLERR | POLLNVAL)) != 0) return;
    if ((entries[0].revents & POLLIN) == 0) continue;
    UnixSocket connection(accept4(listener_.Fd(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    if (connection.Valid()) Serve(connection);
  }
}

void Server::Serve(const UnixSocket& connection) {
  const Reply reply = Answer(connection);
  // A fresh deadline, because carrying out the request may have taken longer than ioTimeout.
  const auto deadline = std::chrono::steady_clock::now() + options_.ioTimeout;
  // A peer that left early misses its reply; nothing else to do about it.
  (void)connection.WriteFrame(EncodeReply(reply), deadline);
}

Reply Server::Answer(const UnixSocket& connection) {
  const std::optional<uid_t> peer = connection.PeerUid();
  // Decided before any of the request is read; a peer whose user cannot be determined is refused
  // as well.
  if (!peer || *peer != options_.allowedUid) {
    return ErrorReply(Status::Refused, "peer is not user " + std::to_string(options_.allowedUid));
  }
  std::vector<std::uint8_t> payload;
  const auto deadline = std::chrono::steady_clock::now() + options_.ioTimeout;
  // A failed read still produces a reply, which Serve tries to write.
  switch (connection.ReadFrame(kMaxRequestBytes, deadline, payload)) {
    case IoResult::Ok:
      break;
    case IoResult::TooLarge:
      return ErrorReply(Status::BadRequest, "request too large");
    case IoResult::TimedOut:
      return ErrorReply(Status::BadRequest, "request incomplete");
    case IoResult::Closed:
    case IoResult::Failed:
      return ErrorReply(Status::BadRequest, "connection failed");
  }
  std::string error;
  const std::optional<Request> request = DecodeRequest(payload, &error);
  if (!request) return ErrorReply(Status::BadRequest, error);
  return handler_.Handle(*request);
}

}  // namespace ombrix::remote
