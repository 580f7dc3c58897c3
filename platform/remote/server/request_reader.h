// Reads one request frame (unix_socket.h's framing) from a connection piece by piece, as its bytes
// arrive, so that the server can wait on many connections at once and a slow one holds up none of
// the others.
//
// Plain value; one thread (the server's).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/remote/wire/unix_socket.h"

namespace ombrix::remote {

class RequestReader {
 public:
  enum class State {
    Reading,   // more bytes are needed
    Complete,  // the whole frame is here: TakePayload
    TooLarge,  // the announced size is above the bound; the body is never read
    Closed,    // the peer hung up before the frame was whole
    Failed,
  };

  explicit RequestReader(std::size_t maxBytes) : maxBytes_(maxBytes) {}

  // Takes what has arrived on the socket, without waiting. Once the state is not Reading it stays.
  State ReadFrom(const UnixSocket& socket);
  State Current() const { return state_; }
  std::vector<std::uint8_t> TakePayload() { return std::move(payload_); }

 private:
  bool HeaderDone() const { return headerBytes_ == header_.size(); }
  void StartBody();

  std::size_t maxBytes_;
  State state_ = State::Reading;
  std::array<std::uint8_t, 4> header_{};  // u32 little-endian byte count
  std::size_t headerBytes_ = 0;
  std::vector<std::uint8_t> payload_;
  std::size_t payloadBytes_ = 0;
};

}  // namespace ombrix::remote
