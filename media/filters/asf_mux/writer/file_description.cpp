/*
 * Derives from a stream's description how long an object lasts and its smallest whole piece.
 */
#include "media/filters/asf_mux/writer/file_description.h"

#include "media/base/clock.h"

namespace ombrix::media::asf {

REFERENCE_TIME MediaObjectDuration(const StreamDescription& stream, size_t bytes) {
  if (const auto* video = std::get_if<VideoStream>(&stream)) return video->frameInterval;
  const DWORD bytesPerSecond = std::get<AudioStream>(stream).format.nAvgBytesPerSec;
  if (bytesPerSecond == 0) return 0;
  // Multiplying first keeps the precision: 1764 bytes at 176400 bytes per second give 100000,
  // which is 10 ms.
  return static_cast<REFERENCE_TIME>(bytes) * UNITS_PER_SECOND / bytesPerSecond;
}

std::uint32_t MediaObjectUnit(const StreamDescription& stream) {
  const auto* audio = std::get_if<AudioStream>(&stream);
  return audio != nullptr && audio->format.nBlockAlign > 0 ? audio->format.nBlockAlign : 1;
}

}  // namespace ombrix::media::asf
