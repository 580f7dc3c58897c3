/*
 * Makes a uniquely named folder on construction and deletes its whole tree on destruction.
 */
#include "tests/media/filters/asf_mux/support/scratch_folder.h"

#include <stdlib.h>

#include <string>

namespace ombrix::media::asf::testing {

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "asf-test-XXXXXX").string();
  // mkdtemp fills in the X's in place; if it fails, path_ stays empty and the destructor removes
  // nothing.
  if (mkdtemp(pattern.data())) path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

}  // namespace ombrix::media::asf::testing
