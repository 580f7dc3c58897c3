#include "platform/remote/server/request_reader.h"

#include <span>

namespace ombrix::remote {

void RequestReader::StartBody() {
  const std::uint32_t size = static_cast<std::uint32_t>(header_[0]) | static_cast<std::uint32_t>(header_[1]) << 8 |
                             static_cast<std::uint32_t>(header_[2]) << 16 |
                             static_cast<std::uint32_t>(header_[3]) << 24;
  if (size > maxBytes_) {
    state_ = State::TooLarge;
    return;
  }
  payload_.resize(size);
  if (size == 0) state_ = State::Complete;
}

RequestReader::State RequestReader::ReadFrom(const UnixSocket& socket) {
  // Bounded, so that a peer that keeps writing cannot keep the server thread here.
  for (int pieces = 0; state_ == State::Reading && pieces < 8; ++pieces) {
    const std::span<std::uint8_t> room =
        HeaderDone() ? std::span(payload_).subspan(payloadBytes_) : std::span(header_).subspan(headerBytes_);
    std::size_t count = 0;
    switch (socket.ReadAvailable(room, &count)) {
      case IoResult::Ok:
        break;
      case IoResult::Closed:
        state_ = State::Closed;
        return state_;
      default:
        state_ = State::Failed;
        return state_;
    }
    if (count == 0) break;  // nothing more has arrived yet
    if (HeaderDone()) {
      payloadBytes_ += count;
      if (payloadBytes_ == payload_.size()) state_ = State::Complete;
    } else {
      headerBytes_ += count;
      if (HeaderDone()) StartBody();
    }
  }
  return state_;
}

}  // namespace ombrix::remote
