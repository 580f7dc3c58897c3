// Verifies a recording: reads the ASF file, decodes its video to read each frame's stripe,
// measures the intervals, checks the sequence and the audio, and gives the verdict.
// Pure function of the bytes (borrowed for the call); any thread.
#pragma once

#include <cstdint>
#include <span>

#include "tools/verify/analysis/file_report.h"

namespace ombrix::tools::verify {

void CheckRecording(std::span<const std::uint8_t> bytes, FileReport* report);

// The verdict for a recording whose facts are gathered, with the reason when it is not whole.
void JudgeRecording(FileReport* report);

}  // namespace ombrix::tools::verify
