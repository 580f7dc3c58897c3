// remote_rawclient SOCKET: sends one list request to SOCKET and prints the reply's status name.
// Exit 0 when a reply came, 3 when none did. Tests run it as another user to check the peer check.
//
// remote_rawclient --stall SOCKET SECONDS: connects, sends half a frame's length, prints "stalled"
// and holds the connection for SECONDS without another byte: a client that hangs mid-request.
#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/remote/wire/protocol.h"
#include "platform/remote/wire/unix_socket.h"

using namespace ombrix::remote;

namespace {

int Stall(const char* socketPath, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  int error = 0;
  const UnixSocket socket = UnixSocket::Connect(socketPath, deadline, &error);
  const std::uint8_t halfALength[2] = {0x10, 0x00};
  if (!socket.Valid() || socket.WriteAll(halfALength, deadline) != IoResult::Ok) {
    std::printf("connect failed %d\n", error);
    return 3;
  }
  std::printf("stalled\n");
  std::fflush(stdout);
  poll(nullptr, 0, seconds * 1000);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--stall") == 0) return Stall(argv[2], std::atoi(argv[3]));
  if (argc != 2) return 2;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  int error = 0;
  const UnixSocket socket = UnixSocket::Connect(argv[1], deadline, &error);
  if (!socket.Valid()) {
    std::printf("connect failed %d\n", error);
    return 3;
  }
  std::vector<std::uint8_t> payload;
  // A refusing server may answer and close before the request is written: read regardless.
  (void)socket.WriteFrame(EncodeRequest(Request{}), deadline);
  if (socket.ReadFrame(kMaxReplyBytes, deadline, payload) != IoResult::Ok) {
    std::printf("no reply\n");
    return 3;
  }
  const auto reply = DecodeReply(payload, nullptr);
  if (!reply) return 3;
  std::printf("%s\n", std::string(StatusName(reply->status)).c_str());
  return 0;
}
