#include "media/filters/asf_mux/writer/file_description.h"

namespace ombrix::media::asf {

REFERENCE_TIME MediaObjectDuration(const StreamDescription& stream, size_t bytes) {
  if (const auto* video = std::get_if<VideoStream>(&stream)) return video->frameInterval;
  const DWORD bytesPerSecond = std::get<AudioStream>(stream).format.nAvgBytesPerSec;
  if (bytesPerSecond == 0) return 0;
  return static_cast<REFERENCE_TIME>(bytes) * 10'000'000 / bytesPerSecond;
}

}  // namespace ombrix::media::asf
