#include "platform/remote/wire/socket_folder.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace ombrix::remote {

namespace {

// A positive decimal process ID with no sign, padding or leading zero.
bool ParsePid(std::string_view text, pid_t& pid) {
  if (text.empty() || text.front() == '0') return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), pid);
  return error == std::errc() && end == text.data() + text.size() && pid > 0;
}

}  // namespace

std::filesystem::path SocketFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::filesystem::path base = runtime != nullptr && runtime[0] == '/' ? runtime : "/tmp";
  return base / ("ombrix-" + std::to_string(geteuid()));
}

std::string PrepareSocketFolder(const std::filesystem::path& folder, MissingFolder missing) {
  if (missing == MissingFolder::Create && mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    return "cannot create " + folder.string() + ": " + std::strerror(errno);
  }
  struct stat info {};
  if (lstat(folder.c_str(), &info) != 0) return "cannot use " + folder.string() + ": " + std::strerror(errno);
  if (S_ISLNK(info.st_mode)) return folder.string() + " is a symbolic link";
  if (!S_ISDIR(info.st_mode)) return folder.string() + " is not a directory";
  if (info.st_uid != geteuid()) return folder.string() + " belongs to another user";
  if ((info.st_mode & 077) != 0) return folder.string() + " is open to other users";
  return {};
}

std::filesystem::path SocketPath(const std::filesystem::path& folder, pid_t pid) {
  return folder / (std::to_string(pid) + ".sock");
}

std::vector<EndpointFile> ListEndpointFiles(const std::filesystem::path& folder) {
  std::vector<EndpointFile> files;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::filesystem::path& path = it->path();
    pid_t pid = 0;
    if (path.extension() == ".sock" && ParsePid(path.stem().string(), pid)) files.push_back({pid, path});
  }
  return files;
}

bool ProcessIsGone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace ombrix::remote
