// The picture of a recording's frame intervals, as a PNG: above, each interval (ms) over the
// recording's time (s) with the nominal interval and the gap threshold drawn across and every gap
// and pause marked; below, the histogram of the intervals with the nominal interval marked.
// Any thread; draws into its own surface.
#pragma once

#include <filesystem>
#include <string>

#include "tools/verify/analysis/file_report.h"

namespace ombrix::tools::verify {

// Writes the picture; false with *error when the file cannot be written.
bool WriteIntervalPlot(const RecordingFacts& facts, const std::string& title, const std::filesystem::path& png,
                       std::string* error);

}  // namespace ombrix::tools::verify
