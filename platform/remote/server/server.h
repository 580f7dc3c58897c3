// Serves cross-process requests on a listening socket, one connection at a time, on a thread of
// its own.
//
// Each connection carries one request and gets one reply. The peer must be our own user (checked
// with the kernel's credentials before anything is read); the request must arrive whole within a
// short deadline and within kMaxRequestBytes; anything malformed is answered with an error and
// nothing is done. A client that misbehaves costs at most one deadline and never stops the
// server.
//
// Lifetime: owns the listening socket and the thread; borrows the window access, which must
// outlive it. Stop() (or destruction) ends the thread; a send in progress is waited for (at most
// the send time-out). Threads: construct and stop from any thread but the server's own.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <thread>

#include "platform/remote/server/request_handler.h"
#include "platform/remote/server/window_access.h"
#include "platform/remote/wire/unix_socket.h"

namespace ombrix::remote {

struct ServerOptions {
  uid_t allowedUid = 0;  // the only peer user served
  std::chrono::milliseconds ioTimeout{2000};  // to read a request and to write a reply
  DWORD sendTimeoutMs = 5000;
};

class Server {
 public:
  Server(UnixSocket listener, IWindowAccess& windows, ServerOptions options);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // False when the thread could not be set up (the server then serves nothing).
  bool Running() const { return thread_.joinable(); }
  // Ends the thread and closes the listening socket. Idempotent.
  void Stop();

 private:
  void Run();
  void Serve(const UnixSocket& connection);
  Reply Answer(const UnixSocket& connection);

  UnixSocket listener_;
  ServerOptions options_;
  RequestHandler handler_;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  std::thread thread_;
};

}  // namespace ombrix::remote
