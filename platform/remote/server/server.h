// Serves cross-process requests on a listening socket: the server thread accepts connections and
// waits on all of them at once while their requests arrive; each whole request is carried out,
// and its reply written, on one of a few worker threads.
//
// Each connection carries one request and gets one reply. The peer must be our own user (checked
// with the kernel's credentials before anything is read); the request must arrive whole within
// ioTimeout of the connection and within kMaxRequestBytes; anything malformed is answered with an
// error and nothing is done. A client that stalls (sends nothing, or half a request) costs only its
// own deadline: the others are read and answered meanwhile. Up to maxWaitingConnections requests
// are read at once; beyond that new connections wait in the listen backlog. Up to `workers`
// requests are carried out at once (a send waits for its window's thread, at most sendTimeoutMs);
// later ones queue in arrival order.
//
// Lifetime: owns the listening socket and the threads; borrows the window access, which must
// outlive it. Stop() (or destruction) ends the threads; a send in progress is waited for (at most
// the send time-out), requests not yet carried out are dropped with their connections. Threads:
// construct and stop from any thread but the server's own and its workers'.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

#include "platform/remote/server/request_handler.h"
#include "platform/remote/server/request_reader.h"
#include "platform/remote/server/window_access.h"
#include "platform/remote/server/worker_pool.h"
#include "platform/remote/wire/unix_socket.h"

namespace ombrix::remote {

struct ServerOptions {
  uid_t allowedUid = 0;                       // the only peer user served
  std::chrono::milliseconds ioTimeout{2000};  // to read a request and to write a reply
  DWORD sendTimeoutMs = 5000;
  int workers = 4;
  std::size_t maxWaitingConnections = 64;
};

class Server {
 public:
  Server(UnixSocket listener, IWindowAccess& windows, ServerOptions options);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // False when the threads could not be set up (the server then serves nothing).
  bool Running() const { return thread_.joinable(); }
  // Ends the threads and closes the listening socket. Idempotent.
  void Stop();

 private:
  // A connection whose request is still arriving.
  struct Waiting {
    UnixSocket socket;
    RequestReader reader;
    Deadline deadline;
  };

  void Run();
  void AcceptAll(std::vector<Waiting>& waiting);
  // Hands the connection to a worker once its request is whole, failed or late; false while it is
  // still arriving.
  bool Finish(Waiting& connection, std::chrono::steady_clock::time_point now);
  // A worker answers: with the given error, or by carrying out the request in payload.
  void Respond(UnixSocket connection, std::optional<Reply> error, std::vector<std::uint8_t> payload);
  Reply Answer(const std::vector<std::uint8_t>& payload);

  UnixSocket listener_;
  ServerOptions options_;
  RequestHandler handler_;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  WorkerPool workers_;
  std::thread thread_;
};

}  // namespace ombrix::remote
