/*
 * Lowers the process's soft file-size limit and ignores SIGXFSZ for the object's life, saving both
 * old settings first so the destructor can put them back.
 */
#include "tests/media/filters/asf_mux/support/file_size_limit.h"

namespace ombrix::media::asf::testing {

FileSizeLimit::FileSizeLimit(std::uint64_t bytes) {
  if (getrlimit(RLIMIT_FSIZE, &previous_) != 0) return;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  if (sigaction(SIGXFSZ, &ignore, &previousAction_) != 0) return;
  rlimit limit = previous_;
  // Only the soft limit drops; the hard limit stays, so the old value can be set again without
  // privileges.
  limit.rlim_cur = static_cast<rlim_t>(bytes);
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
    sigaction(SIGXFSZ, &previousAction_, nullptr);
    return;
  }
  active_ = true;
}

FileSizeLimit::~FileSizeLimit() {
  if (!active_) return;
  setrlimit(RLIMIT_FSIZE, &previous_);
  sigaction(SIGXFSZ, &previousAction_, nullptr);
}

}  // namespace ombrix::media::asf::testing
