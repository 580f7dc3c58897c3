// The frame stripes of a recorded file: ffmpeg decodes its video to grey frames, one per coded
// frame (no frame is repeated or dropped to fill the time), and each frame's stripe is read.
// Stateless; any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "media/filters/camera/stripe/frame_stripe.h"

namespace ombrix::media::recording {

struct RecordedStripes {
  std::vector<camera::FrameStamp> stamps;  // the frames whose stripe read, in file order
  int frames = 0;                          // frames decoded
  std::string errors;                      // what ffmpeg printed at level error
};

RecordedStripes ReadRecordedStripes(const std::filesystem::path& file, int width, int height);

// The gaps in the sequence numbers: for each step that is not +1, the step (a repeat or a
// step back shows as 0 or less).
std::vector<std::int64_t> SequenceJumps(const std::vector<camera::FrameStamp>& stamps);

}  // namespace ombrix::media::recording
