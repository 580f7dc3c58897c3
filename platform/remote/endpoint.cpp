#include "platform/remote/endpoint.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "platform/remote/core_window_access.h"
#include "platform/remote/server/server.h"
#include "platform/remote/wire/socket_folder.h"

namespace ombrix::remote {

namespace {

// The open endpoint of this process. The socket is removed before the server stops, so new
// clients see it gone at once.
class Endpoint {
 public:
  Endpoint(std::filesystem::path path, UnixSocket listener)
      : path_(std::move(path)), owner_(getpid()), server_(std::move(listener), windows_, Options()) {}
  ~Endpoint() {
    unlink(path_.c_str());
    server_.Stop();
  }

  bool Running() const { return server_.Running(); }
  // A forked child inherits this object but neither the thread nor the socket.
  bool OwnedByThisProcess() const { return owner_ == getpid(); }

 private:
  static ServerOptions Options() {
    ServerOptions options;
    options.allowedUid = geteuid();
    return options;
  }

  std::filesystem::path path_;
  pid_t owner_;
  CoreWindowAccess windows_;
  Server server_;
};

std::mutex gMutex;
std::unique_ptr<Endpoint> gEndpoint;  // guarded by gMutex
bool gAttempted = false;              // guarded by gMutex
bool gExiting = false;                // guarded by gMutex
bool gAtExitRegistered = false;       // guarded by gMutex

void Complain(const std::string& why) { std::fprintf(stderr, "ombrix: remote endpoint not opened: %s\n", why.c_str()); }

std::unique_ptr<Endpoint> Open() {
  const std::filesystem::path folder = SocketFolder();
  if (std::string problem = PrepareSocketFolder(folder, MissingFolder::Create); !problem.empty()) {
    Complain(problem);
    return nullptr;
  }
  const std::filesystem::path path = SocketPath(folder, getpid());
  // A socket under our own process ID can only be left over by a dead process that had it.
  unlink(path.c_str());
  std::string error;
  UnixSocket listener = UnixSocket::Listen(path, &error);
  if (!listener.Valid()) {
    Complain(error);
    return nullptr;
  }
  auto endpoint = std::make_unique<Endpoint>(path, std::move(listener));
  if (!endpoint->Running()) {
    Complain("cannot start the server thread");
    return nullptr;
  }
  return endpoint;
}

void StopAtExit() {
  std::unique_ptr<Endpoint> endpoint;
  {
    std::lock_guard lock(gMutex);
    gExiting = true;
    endpoint = std::move(gEndpoint);
  }
  if (endpoint && !endpoint->OwnedByThisProcess()) {
    (void)endpoint.release();  // the parent's: neither its socket nor its thread is ours to end
  }
}

}  // namespace

void StartEndpoint() {
  std::lock_guard lock(gMutex);
  if (gAttempted || gExiting) return;
  gAttempted = true;
  gEndpoint = Open();
  if (gEndpoint && !gAtExitRegistered) {
    gAtExitRegistered = true;
    std::atexit(StopAtExit);
  }
}

void StopEndpoint() {
  std::unique_ptr<Endpoint> endpoint;
  {
    std::lock_guard lock(gMutex);
    endpoint = std::move(gEndpoint);
    gAttempted = false;
  }
  if (endpoint && !endpoint->OwnedByThisProcess()) (void)endpoint.release();
  // The endpoint ends here, outside the lock. A send in flight to a window of this thread is
  // waited for until its time-out, since this thread cannot answer it while it waits.
}

}  // namespace ombrix::remote
