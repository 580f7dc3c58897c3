/*
 * Runs a real Server on a Unix socket in a temporary folder, with FakeWindows in place of a
 * windowing system. The tests act as its clients, either through postmsg::Exchange with
 * well-formed requests or with raw bytes over a bare connection. What a request did is judged
 * twice: by the reply's status, and by the calls and listings that FakeWindows recorded. Many
 * tests end with one more list request, to show that the server survived.
 */
#include "platform/remote/server/server.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <future>
#include <random>

#include "fake_windows.h"
#include "platform/remote/postmsg/endpoint_survey.h"
#include "platform/remote/wire/bytes.h"
#include "tests/support/temp_folder.h"

namespace ombrix::remote {
namespace {

using testing::FakeWindows;
using test_support::TempFolder;

class RemoteServerTest : public ::testing::Test {
 protected:
  // The short default time-out lets a stalled client reach its deadline within a test; a test that
  // needs stalls to last passes a longer one. A failed ASSERT here returns from Start only, not
  // from the calling test.
  void Start(uid_t allowed = geteuid(), std::chrono::milliseconds ioTimeout = std::chrono::milliseconds(300)) {
    std::string error;
    UnixSocket listener = UnixSocket::Listen(socketPath, &error);
    ASSERT_TRUE(listener.Valid()) << error;
    ServerOptions options;
    options.allowedUid = allowed;
    options.ioTimeout = ioTimeout;
    server = std::make_unique<Server>(std::move(listener), windows, options);
    ASSERT_TRUE(server->Running());
  }

  std::optional<Reply> Ask(const Request& request) {
    return postmsg::Exchange(socketPath, request, std::chrono::seconds(5), nullptr);
  }

  UnixSocket Connect() {
    int error = 0;
    return UnixSocket::Connect(socketPath, std::chrono::steady_clock::now() + std::chrono::seconds(5), &error);
  }

  // Sends raw bytes and reads whatever comes back: a reply, or nothing when the server hung up.
  std::optional<Reply> SendRaw(const std::vector<std::uint8_t>& bytes, bool closeAfter) {
    const UnixSocket connection = Connect();
    EXPECT_TRUE(connection.Valid());
    // One deadline covers both the write and the read.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    (void)connection.WriteAll(bytes, deadline);
    // Closes the sending half only: the server sees the end of input, while its reply can still be
    // read.
    if (closeAfter) shutdown(connection.Fd(), SHUT_WR);
    std::vector<std::uint8_t> payload;
    if (connection.ReadFrame(kMaxReplyBytes, deadline, payload) != IoResult::Ok) return std::nullopt;
    return DecodeReply(payload, nullptr);
  }

  // Puts the payload's length before it as a U32, so a payload of 3 bytes becomes 7 bytes.
  static std::vector<std::uint8_t> Frame(const std::vector<std::uint8_t>& payload) {
    ByteWriter out;
    out.U32(static_cast<std::uint32_t>(payload.size()));
    auto bytes = out.Take();
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
  }

  // A default Request asks for the list. The count of 1 is the window from SetUp, so a test that
  // adds a window can't use this helper.
  void ExpectStillServing() {
    const auto reply = Ask(Request{});
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, Status::Ok);
    EXPECT_EQ(reply->windows.size(), 1u);
  }

  // The order of these members matters: socketPath is built from temp, and the server, declared
  // last, is destroyed first, before the windows it was given and the folder that holds its
  // socket.
  TempFolder temp;
  std::filesystem::path socketPath = temp.path() / "1.sock";
  FakeWindows windows;
  std::unique_ptr<Server> server;

  void SetUp() override { windows.AddTopLevel(0x10, "OMBRIX", "Ombrix"); }
};

TEST_F(RemoteServerTest, AnswersAListRequestAndMakesThePrivateSocket) {
  Start();
  struct stat info {};
  ASSERT_EQ(lstat(socketPath.c_str(), &info), 0);
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ExpectStillServing();
}

TEST_F(RemoteServerTest, MalformedRequestsGetAnErrorAndChangeNothing) {
  Start();
  Request post;
  post.operation = Operation::Post;
  post.target = {0x10, std::nullopt};
  post.message = 0x111;
  // Apart from its first byte this is a proper post to a window that exists, so a server that
  // overlooked the version would leave a trace in Calls().
  auto damaged = EncodeRequest(post);
  damaged[0] = 7;  // unknown version

  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  ByteWriter huge;
  // Announces one byte more than the limit, and nothing follows.
  huge.U32(static_cast<std::uint32_t>(kMaxRequestBytes + 1));
  const Case cases[] = {
      {"damaged request", Frame(damaged)},
      {"empty frame", Frame({})},
      {"oversize frame, body never sent", huge.Take()},
      {"trailing bytes", Frame([&] { auto b = EncodeRequest(post); b.push_back(0); return b; }())},
  };
  for (const Case& c : cases) {
    // The sending half stays open, so an error reply here isn't prompted by an end of input.
    const auto reply = SendRaw(c.bytes, false);
    ASSERT_TRUE(reply) << c.what;
    EXPECT_EQ(reply->status, Status::BadRequest) << c.what;
  }
  EXPECT_TRUE(windows.Calls().empty());
  ExpectStillServing();
}

TEST_F(RemoteServerTest, AClientThatStallsOrHangsUpDoesNotStopTheServer) {
  Start();
  {
    const UnixSocket silent = Connect();  // connects and never writes
    const auto half = SendRaw({0x10, 0x00}, true);  // half a length, then hangs up
    // Both outcomes are accepted: a closed connection without a reply, or an error.
    EXPECT_TRUE(!half || half->status == Status::BadRequest);
    // Asked while silent is still connected; the check after the block comes once silent has been
    // destroyed.
    ExpectStillServing();
  }
  ExpectStillServing();
}

// Stalled clients hold their connections for far longer than the client below waits: it is only
// answered if they hold up nothing.
TEST_F(RemoteServerTest, StalledClientsHoldUpNoOtherClient) {
  // With 60 s for the server and 5 s for the client below, no stalled connection can time out in
  // time to let that client through.
  Start(geteuid(), std::chrono::seconds(60));
  std::vector<UnixSocket> stalled;
  for (int i = 0; i < 5; ++i) stalled.push_back(Connect());  // connected, never a byte
  const auto soon = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (const std::vector<std::uint8_t>& part : {std::vector<std::uint8_t>{0x10, 0x00},  // half a length
                                                Frame(EncodeRequest(Request{}))}) {
    for (int i = 0; i < 2; ++i) {
      stalled.push_back(Connect());
      auto bytes = part;
      // The two-byte part is sent as it stands; only the complete frame loses its last byte.
      if (bytes.size() > 4) bytes.pop_back();  // a whole length, the body one byte short
      ASSERT_EQ(stalled.back().WriteAll(bytes, soon), IoResult::Ok);
    }
  }
  // Covers the first five connections too, which have not been checked until now.
  for (const UnixSocket& connection : stalled) ASSERT_TRUE(connection.Valid());
  for (int round = 0; round < 3; ++round) {
    postmsg::ExchangeFailure failure;
    const auto reply = postmsg::Exchange(socketPath, Request{}, std::chrono::seconds(5), &failure);
    ASSERT_TRUE(reply) << "round " << round << ": " << failure.text;
    EXPECT_EQ(reply->windows.size(), 1u);
  }
}

TEST_F(RemoteServerTest, AStalledClientGetsAnErrorAtItsDeadline) {
  Start();
  const UnixSocket silent = Connect();
  std::vector<std::uint8_t> payload;
  // The reply is due after the server's 300 ms; the 10 s only bound a hang.
  ASSERT_EQ(silent.ReadFrame(kMaxReplyBytes, std::chrono::steady_clock::now() + std::chrono::seconds(10), payload),
            IoResult::Ok);
  const auto reply = DecodeReply(payload, nullptr);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, Status::BadRequest);
  EXPECT_EQ(reply->error, "request incomplete");
  EXPECT_TRUE(windows.Calls().empty());
}

// A send waits for its window's thread; meanwhile other requests are carried out.
TEST_F(RemoteServerTest, ASendToABusyWindowHoldsUpNoOtherRequest) {
  windows.AddTopLevel(0x20, "Busy", "");
  // Set before the server starts, so the send below can't slip through.
  windows.HoldSends(0x20);
  Start();
  Request send;
  send.operation = Operation::Send;
  send.target = {0x20, std::nullopt};
  send.message = 0x0400;
  // Ask blocks until the reply comes, so it needs a thread of its own. It gives up after 5 s,
  // which is the time the steps up to the release have.
  auto waiting = std::async(std::launch::async, [&] { return Ask(send); });
  // Without this wait the other requests could be answered before the send has reached its window,
  // and the test would show nothing.
  ASSERT_TRUE(windows.WaitForHeldSend());
  Request post = send;
  post.operation = Operation::Post;
  post.target = {0x10, std::nullopt};
  for (const Request& other : {Request{}, post}) {
    const auto reply = Ask(other);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, Status::Ok);
  }
  // Must come before get(), which would otherwise wait until Ask times out.
  windows.ReleaseHeldSends();
  const auto answered = waiting.get();
  ASSERT_TRUE(answered);
  EXPECT_EQ(answered->status, Status::Ok);
}

// Bounded fuzz: random frames and random bytes on the socket; every connection gets an error or
// is closed, no window ever gets a message, and the server keeps serving.
TEST_F(RemoteServerTest, GarbageOnTheSocketNeverDisturbsIt) {
  Start();
  // The fixed seed makes each run send the same bytes.
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    std::vector<std::uint8_t> payload(random() % 48);
    for (auto& byte : payload) byte = static_cast<std::uint8_t>(random());
    // A known version in front takes the garbage past the version check, into the decoding behind
    // it.
    if (!payload.empty()) payload[0] = kProtocolVersion;
    if (payload.size() > 1) payload[1] = static_cast<std::uint8_t>(2 + random() % 2);
    // Rounds 0, 3, 6 and so on send the bytes bare, so the server takes the first four as a
    // length.
    const bool framed = round % 3 != 0;
    // Ending the input lets the server finish with a short request at once instead of waiting 300
    // ms for the rest.
    const auto reply = SendRaw(framed ? Frame(payload) : payload, true);
    if (reply) {
      EXPECT_NE(reply->status, Status::Ok) << "round " << round;
    }
  }
  for (const auto& call : windows.Calls()) ADD_FAILURE() << "delivered message " << call.message;
  ExpectStillServing();
}

TEST_F(RemoteServerTest, StopIsIdempotentAndRefusesLaterClients) {
  Start();
  server->Stop();
  server->Stop();
  postmsg::ExchangeFailure failure;
  EXPECT_FALSE(postmsg::Exchange(socketPath, Request{}, std::chrono::seconds(30), &failure));
  // Tells a refused connection from one that merely timed out.
  EXPECT_TRUE(failure.notListening) << failure.text;
}

// The socket folder keeps other users out; this checks the second line of defence on a socket
// they can reach.
TEST_F(RemoteServerTest, APeerOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run a client as another user";
  if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs setpriv";
  Start();
  // Comes after Start, since the socket must exist before its mode can be widened. Both modes are
  // needed: the folder's to reach the socket, the socket's to connect to it.
  chmod(temp.path().c_str(), 0755);
  chmod(socketPath.c_str(), 0666);
  const std::string command = "/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups " +
                              std::string(OMBRIX_REMOTE_RAWCLIENT) + " " + socketPath.string();
  FILE* client = popen(command.c_str(), "r");
  ASSERT_NE(client, nullptr);
  char line[128] = {};
  const bool read = std::fgets(line, sizeof line, client) != nullptr;
  // setpriv replaces itself with the client, so this is the client's own exit status.
  const int status = pclose(client);
  ASSERT_TRUE(read);
  EXPECT_STREQ(line, "refused\n");
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Has to be checked before ExpectStillServing, whose own request lists the windows.
  EXPECT_EQ(windows.Listings(), 0) << "a refused peer learns nothing";
  ExpectStillServing();
}

}  // namespace
}  // namespace ombrix::remote
