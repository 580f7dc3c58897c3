// Verifies a JPEG still: decodes it and reads its frame stripe, or says it has none.
// Pure function of the bytes (borrowed for the call); any thread.
#pragma once

#include <cstdint>
#include <span>

#include "tools/verify/analysis/file_report.h"

namespace ombrix::tools::verify {

bool LooksLikeJpeg(std::span<const std::uint8_t> bytes);
void CheckStill(std::span<const std::uint8_t> bytes, FileReport* report);

}  // namespace ombrix::tools::verify
