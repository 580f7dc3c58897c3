// ScratchFolder: a new empty folder under the system's temporary folder for one test, removed
// with everything in it when the holder goes. One thread.
#pragma once

#include <filesystem>

namespace ombrix::media::asf::testing {

class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace ombrix::media::asf::testing
