// What a postmsg peer sends the server: a frame read piece by piece as it arrives on a socket,
// then decoded as a request (and, for the client's side, as a reply). The reader must hand over
// exactly the frame's bytes or refuse it; the codec is strict, so whatever it accepts encodes
// back to the same bytes.
//
// Input: a byte giving the size of the pieces the peer writes, then the bytes it writes.
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "platform/remote/server/request_reader.h"
#include "platform/remote/wire/protocol.h"
#include "platform/remote/wire/unix_socket.h"

using namespace ombrix::remote;

namespace {

void CheckRoundTrip(std::span<const std::uint8_t> payload) {
  std::string error;
  if (const auto request = DecodeRequest(payload, &error)) {
    if (!std::ranges::equal(EncodeRequest(*request), payload)) std::abort();
  } else if (error.empty()) {
    std::abort();  // a refusal always says why
  }
  error.clear();
  if (const auto reply = DecodeReply(payload, &error)) {
    if (!std::ranges::equal(EncodeReply(*reply), payload)) std::abort();
  } else if (error.empty()) {
    std::abort();
  }
}

std::uint32_t AnnouncedSize(std::span<const std::uint8_t> stream) {
  return static_cast<std::uint32_t>(stream[0]) | static_cast<std::uint32_t>(stream[1]) << 8 |
         static_cast<std::uint32_t>(stream[2]) << 16 | static_cast<std::uint32_t>(stream[3]) << 24;
}

// The state the reader must end in once the peer has written the whole stream and hung up.
RequestReader::State ExpectedEnd(std::span<const std::uint8_t> stream) {
  if (stream.size() < 4) return RequestReader::State::Closed;
  const std::uint32_t size = AnnouncedSize(stream);
  if (size > kMaxRequestBytes) return RequestReader::State::TooLarge;
  return stream.size() - 4 >= size ? RequestReader::State::Complete : RequestReader::State::Closed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 64 * 1024) return 0;  // more would not fit the socket's buffer unread
  const std::size_t piece = std::size_t{data[0]} + 1;
  const std::span<const std::uint8_t> stream(data + 1, size - 1);

  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) std::abort();
  UnixSocket server(fds[0]);
  int peer = fds[1];

  RequestReader reader(kMaxRequestBytes);
  for (std::size_t at = 0; at < stream.size() && reader.Current() == RequestReader::State::Reading; at += piece) {
    const std::size_t count = std::min(piece, stream.size() - at);
    if (send(peer, stream.data() + at, count, MSG_NOSIGNAL) != static_cast<ssize_t>(count)) std::abort();
    reader.ReadFrom(server);
  }
  close(peer);
  // The reader takes a bounded number of pieces per call; a closed peer ends it in a few calls.
  for (int calls = 0; reader.Current() == RequestReader::State::Reading; ++calls) {
    if (calls > 64 * 1024) std::abort();
    reader.ReadFrom(server);
  }

  if (reader.Current() != ExpectedEnd(stream)) std::abort();
  if (reader.Current() == RequestReader::State::Complete) {
    const std::vector<std::uint8_t> payload = reader.TakePayload();
    if (!std::ranges::equal(payload, stream.subspan(4, AnnouncedSize(stream)))) std::abort();
    CheckRoundTrip(payload);
  }
  return 0;
}
