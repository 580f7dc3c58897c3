#include "platform/remote/wire/unix_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ombrix::remote {

namespace {

bool MakeAddress(const std::filesystem::path& path, sockaddr_un& address) {
  const std::string& text = path.native();
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (text.empty() || text.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return true;
}

int NewSocket() { return socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0); }

// Milliseconds left until deadline for poll, at least 0.
int MillisecondsLeft(Deadline deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  if (left.count() <= 0) return 0;
  return left.count() > 60'000 ? 60'000 : static_cast<int>(left.count());
}

// Waits for the events on fd until deadline: Ok, TimedOut or Failed.
IoResult WaitFor(int fd, short events, Deadline deadline) {
  for (;;) {
    pollfd entry{fd, events, 0};
    const int ready = poll(&entry, 1, MillisecondsLeft(deadline));
    if (ready > 0) return IoResult::Ok;
    if (ready == 0) {
      if (std::chrono::steady_clock::now() >= deadline) return IoResult::TimedOut;
      continue;
    }
    if (errno != EINTR) return IoResult::Failed;
  }
}

std::string ErrnoText(const char* what, const std::filesystem::path& path) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

}  // namespace

UnixSocket::~UnixSocket() {
  if (fd_ >= 0) close(fd_);
}

UnixSocket::UnixSocket(UnixSocket&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

UnixSocket& UnixSocket::operator=(UnixSocket&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

UnixSocket UnixSocket::Connect(const std::filesystem::path& path, Deadline deadline, int* error) {
  sockaddr_un address;
  if (!MakeAddress(path, address)) {
    if (error) *error = ENAMETOOLONG;
    return {};
  }
  UnixSocket result(NewSocket());
  if (!result.Valid()) {
    if (error) *error = errno;
    return {};
  }
  // A Unix socket connects at once or fails, except that a full backlog answers EAGAIN: retry
  // until the deadline rather than block behind a busy server.
  for (;;) {
    if (connect(result.fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return result;
    if (errno == EINTR) continue;
    if (errno != EAGAIN || std::chrono::steady_clock::now() >= deadline) {
      if (error) *error = errno == EAGAIN ? ETIMEDOUT : errno;
      return {};
    }
    poll(nullptr, 0, 10);
  }
}

UnixSocket UnixSocket::Listen(const std::filesystem::path& path, std::string* error) {
  sockaddr_un address;
  if (!MakeAddress(path, address)) {
    if (error) *error = "socket path too long: " + path.string();
    return {};
  }
  UnixSocket result(NewSocket());
  if (!result.Valid()) {
    if (error) *error = ErrnoText("cannot create socket for", path);
    return {};
  }
  if (bind(result.fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    if (error) *error = ErrnoText("cannot bind", path);
    return {};
  }
  if (chmod(path.c_str(), 0600) != 0 || listen(result.fd_, 16) != 0) {
    if (error) *error = ErrnoText("cannot listen on", path);
    unlink(path.c_str());
    return {};
  }
  return result;
}

std::optional<uid_t> UnixSocket::PeerUid() const {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (getsockopt(fd_, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials) {
    return std::nullopt;
  }
  return credentials.uid;
}

IoResult UnixSocket::ReadAll(std::span<std::uint8_t> bytes, Deadline deadline) const {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count = recv(fd_, bytes.data() + done, bytes.size() - done, 0);
    if (count > 0) {
      done += static_cast<std::size_t>(count);
    } else if (count == 0) {
      return IoResult::Closed;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (const IoResult waited = WaitFor(fd_, POLLIN, deadline); waited != IoResult::Ok) return waited;
    } else if (errno != EINTR) {
      return errno == ECONNRESET ? IoResult::Closed : IoResult::Failed;
    }
  }
  return IoResult::Ok;
}

IoResult UnixSocket::ReadAvailable(std::span<std::uint8_t> bytes, std::size_t* count) const {
  *count = 0;
  for (;;) {
    const ssize_t read = recv(fd_, bytes.data(), bytes.size(), MSG_DONTWAIT);
    if (read > 0) {
      *count = static_cast<std::size_t>(read);
      return IoResult::Ok;
    }
    if (read == 0) return bytes.empty() ? IoResult::Ok : IoResult::Closed;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return IoResult::Ok;
    if (errno != EINTR) return errno == ECONNRESET ? IoResult::Closed : IoResult::Failed;
  }
}

IoResult UnixSocket::WriteAll(std::span<const std::uint8_t> bytes, Deadline deadline) const {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count = send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (count >= 0) {
      done += static_cast<std::size_t>(count);
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (const IoResult waited = WaitFor(fd_, POLLOUT, deadline); waited != IoResult::Ok) return waited;
    } else if (errno != EINTR) {
      return errno == EPIPE || errno == ECONNRESET ? IoResult::Closed : IoResult::Failed;
    }
  }
  return IoResult::Ok;
}

IoResult UnixSocket::ReadFrame(std::size_t maxBytes, Deadline deadline, std::vector<std::uint8_t>& payload) const {
  std::uint8_t header[4];
  if (const IoResult result = ReadAll(header, deadline); result != IoResult::Ok) return result;
  const std::uint32_t size = static_cast<std::uint32_t>(header[0]) | static_cast<std::uint32_t>(header[1]) << 8 |
                             static_cast<std::uint32_t>(header[2]) << 16 | static_cast<std::uint32_t>(header[3]) << 24;
  if (size > maxBytes) return IoResult::TooLarge;
  payload.resize(size);
  return ReadAll(payload, deadline);
}

IoResult UnixSocket::WriteFrame(std::span<const std::uint8_t> payload, Deadline deadline) const {
  const auto size = static_cast<std::uint32_t>(payload.size());
  const std::uint8_t header[4] = {static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
                                  static_cast<std::uint8_t>(size >> 16), static_cast<std::uint8_t>(size >> 24)};
  if (const IoResult result = WriteAll(header, deadline); result != IoResult::Ok) return result;
  return WriteAll(payload, deadline);
}

}  // namespace ombrix::remote
