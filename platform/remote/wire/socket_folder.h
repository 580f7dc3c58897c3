// The folder that holds the endpoints of one user: ${XDG_RUNTIME_DIR:-/tmp}/ombrix-<uid>, one
// socket "<pid>.sock" per serving process.
//
// The folder is trusted only when it is a real directory (not a symlink) owned by our effective
// user with no group or other permission bits, so that no other user can plant or reach a socket
// in it. Stateless functions; any thread.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace ombrix::remote {

// The folder for the effective user, from the environment at the time of the call. A runtime
// folder that is unset, empty or relative counts as unset.
std::filesystem::path SocketFolder();

// What PrepareSocketFolder does with a missing folder: the server creates it (mode 0700), a client
// has nothing to find there.
enum class MissingFolder { Create, Refuse };

// Creates the folder when asked to, then checks it as above. Returns an empty string when the
// folder may be used, otherwise the reason.
std::string PrepareSocketFolder(const std::filesystem::path& folder, MissingFolder missing);

std::filesystem::path SocketPath(const std::filesystem::path& folder, pid_t pid);

struct EndpointFile {
  pid_t pid = 0;
  std::filesystem::path path;
};

// The entries named "<pid>.sock" in the folder, in no particular order; empty when it is missing.
std::vector<EndpointFile> ListEndpointFiles(const std::filesystem::path& folder);

// True when no process with that ID exists (so its socket is stale).
bool ProcessIsGone(pid_t pid);

}  // namespace ombrix::remote
