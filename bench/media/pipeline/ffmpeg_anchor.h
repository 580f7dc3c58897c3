// The anchor the recording path is measured against: ffmpeg encoding the NULL camera's own raw
// YUY2 frames with its wmv2 encoder into ASF on one thread, at the bit rate and key-frame
// interval our encoder uses.
// Stateless; any thread (each call runs ffmpeg as a child process).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace ombrix::media::bench {

// Writes `count` frames of the NULL camera "CAM1:" at its default settings to a raw YUY2 file,
// as its capture pin makes them when running free: frame n with sequence number n and stream
// time n frame intervals (30 fps). False when the file cannot be written.
bool DumpCameraFrames(int width, int height, int count, const std::filesystem::path& raw);

struct AnchorRun {
  int width = 0;
  int height = 0;
  int warmupFrames = 0;    // the shorter of the two runs
  int measuredFrames = 0;  // the longer one encodes these more
  std::int64_t bitRate = 0;
  int keyFrameInterval = 0;
  std::filesystem::path raw;  // read in a loop for as many frames as a run needs
  std::filesystem::path out;
};

// Frames per second of wall time, from two runs of different lengths, so that ffmpeg's start-up
// and its opening of the files cancel out. Empty when a run failed.
std::optional<double> FfmpegFramesPerSecond(const AnchorRun& run);

}  // namespace ombrix::media::bench
