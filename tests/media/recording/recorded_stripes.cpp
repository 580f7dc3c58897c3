/*
 * Has ffmpeg write the video as raw grey bytes, cuts them into frames by size alone and reads a
 * stripe from each.
 */
#include "tests/media/recording/recorded_stripes.h"

#include "tests/media/filters/asf_mux/support/tool_run.h"

namespace ombrix::media::recording {

RecordedStripes ReadRecordedStripes(const std::filesystem::path& file, int width, int height) {
  const asf::testing::ToolResult decoded =
      asf::testing::RunTool("ffmpeg -nostdin -v error -i '" + file.string() +
                            "' -map 0:v:0 -fps_mode passthrough -f rawvideo -pix_fmt gray -");
  RecordedStripes result;
  result.errors = decoded.err;
  const size_t frameBytes = static_cast<size_t>(width) * height;
  // A short tail is ignored: at 640x480 a frame is 307200 bytes, so 700000 bytes give two frames.
  for (size_t at = 0; at + frameBytes <= decoded.out.size(); at += frameBytes) {
    ++result.frames;
    camera::StripeImage image;
    image.data = reinterpret_cast<const std::uint8_t*>(decoded.out.data()) + at;
    image.width = width;
    image.height = height;
    image.stride = width;
    image.pixels = camera::StripePixels::Luma8;
    const camera::StripeReading reading = camera::ReadFrameStripe(image);
    // An unreadable frame still counts in frames, so a smaller stamps.size() reveals it.
    if (reading.ok()) result.stamps.push_back(reading.stamp);
  }
  return result;
}

std::vector<std::int64_t> SequenceJumps(const std::vector<camera::FrameStamp>& stamps) {
  std::vector<std::int64_t> jumps;
  for (size_t i = 1; i < stamps.size(); ++i) {
    // Widened to signed first, so a step back stays negative: 4, 5, 8, 7 gives 3 and -1.
    const std::int64_t step = static_cast<std::int64_t>(stamps[i].sequence) - stamps[i - 1].sequence;
    if (step != 1) jumps.push_back(step);
  }
  return jumps;
}

}  // namespace ombrix::media::recording
