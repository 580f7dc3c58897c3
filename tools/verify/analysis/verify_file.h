// Verifies one file of any kind the tool reads: an ASF recording or a JPEG still, told apart by
// their first bytes. Never throws; a file that cannot be read is an Unreadable report with the
// reason. Any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "tools/verify/analysis/file_report.h"

namespace ombrix::tools::verify {

FileReport VerifyBytes(std::span<const std::uint8_t> bytes);
FileReport VerifyFile(const std::filesystem::path& path);

}  // namespace ombrix::tools::verify
