// An owned Unix stream socket: connect, listen, the peer's user ID, and deadline-bounded
// framed reads and writes.
//
// A frame is a u32 little-endian byte count followed by that many bytes. Reads and writes never
// block past their deadline, never raise SIGPIPE, and refuse a frame above the caller's bound
// without reading its body.
//
// Lifetime: the descriptor closes with the object; moves transfer it. One thread at a time.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ombrix::remote {

using Deadline = std::chrono::steady_clock::time_point;

enum class IoResult { Ok, Closed, TooLarge, TimedOut, Failed };

class UnixSocket {
 public:
  UnixSocket() = default;
  explicit UnixSocket(int fd) : fd_(fd) {}
  ~UnixSocket();
  UnixSocket(UnixSocket&& other) noexcept;
  UnixSocket& operator=(UnixSocket&& other) noexcept;
  UnixSocket(const UnixSocket&) = delete;
  UnixSocket& operator=(const UnixSocket&) = delete;

  // Connects to a listening socket, waiting for room in a full backlog until deadline. On failure
  // the socket is invalid and *error holds the errno (ETIMEDOUT when the backlog stayed full).
  static UnixSocket Connect(const std::filesystem::path& path, Deadline deadline, int* error);
  // Binds a new socket at path (which must not exist), sets its mode to 0600 and listens.
  // On failure the socket is invalid and *error says why.
  static UnixSocket Listen(const std::filesystem::path& path, std::string* error);

  bool Valid() const { return fd_ >= 0; }
  int Fd() const { return fd_; }

  // The connected peer's effective user ID, from the kernel.
  std::optional<uid_t> PeerUid() const;

  IoResult ReadFrame(std::size_t maxBytes, Deadline deadline, std::vector<std::uint8_t>& payload) const;
  IoResult WriteFrame(std::span<const std::uint8_t> payload, Deadline deadline) const;
  // Writes raw bytes (tests use it to send malformed frames).
  IoResult WriteAll(std::span<const std::uint8_t> bytes, Deadline deadline) const;
  // Reads what has arrived into bytes without waiting: Ok with *count bytes read (0 when nothing
  // is there yet), Closed when the peer has hung up, Failed. For a server that polls many sockets.
  IoResult ReadAvailable(std::span<std::uint8_t> bytes, std::size_t* count) const;

 private:
  IoResult ReadAll(std::span<std::uint8_t> bytes, Deadline deadline) const;

  int fd_ = -1;
};

}  // namespace ombrix::remote
