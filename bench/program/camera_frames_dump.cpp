// Writes the NULL camera's raw YUY2 frames, as its capture pin makes them, for the whole-program
// benchmarks to hand to ffmpeg, and prints the bit rate and key-frame interval our encoder uses
// at that size, so the anchor encodes the same frames the same way.
//
// Usage: camera_frames_dump WIDTH HEIGHT COUNT FILE
// Prints "BITRATE KEYFRAME_INTERVAL" on standard output; exit status 1 on failure, 2 on bad usage.
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "bench/media/pipeline/ffmpeg_anchor.h"
#include "media/filters/camera/video_capabilities.h"
#include "media/filters/dmo_wrapper/wmv2_parameters.h"

int main(int argc, char** argv) {
  using namespace ombrix::media;
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s WIDTH HEIGHT COUNT FILE\n", argv[0]);
    return 2;
  }
  const int width = std::atoi(argv[1]);
  const int height = std::atoi(argv[2]);
  const int count = std::atoi(argv[3]);
  const std::optional<Wmv2Parameters> parameters = Wmv2ParametersFor({width, height, camera::kInterval30Fps});
  if (!parameters || count <= 0) {
    std::fprintf(stderr, "%s: no encoder settings for %dx%d, or no frames asked for\n", argv[0], width, height);
    return 2;
  }
  if (!bench::DumpCameraFrames(width, height, count, argv[4])) {
    std::fprintf(stderr, "%s: could not write %s\n", argv[0], argv[4]);
    return 1;
  }
  std::printf("%lld %d\n", static_cast<long long>(parameters->bitRate), parameters->keyFrameInterval);
  return 0;
}
