// FileSizeLimit: while it lives, no file this process writes grows beyond a byte limit
// (RLIMIT_FSIZE): a write that reaches it fails with EFBIG, as a write onto a full disk fails,
// instead of raising SIGXFSZ (ignored meanwhile). This holds for root too, so it stands in for a
// disk that fills up in the middle of a recording, without mounting anything. Process-wide: only
// for a test that runs in a process of its own, as ctest runs each test; child processes started
// meanwhile inherit it. Restores the limit and the signal's handling when it goes. One thread.
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstdint>

namespace ombrix::media::asf::testing {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::uint64_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  // Whether the limit was set (false when the system refused it).
  bool active() const { return active_; }

 private:
  rlimit previous_{};
  struct sigaction previousAction_ {};
  bool active_ = false;
};

}  // namespace ombrix::media::asf::testing
