// Real media for the ASF tests: WMV2 frames from libavcodec's encoder and 8-bit PCM, with the
// stream descriptions the writer takes for them. Stateless functions; any thread.
#pragma once

#include <cstdint>
#include <vector>

#include "media/filters/asf_mux/writer/file_description.h"

namespace ombrix::media::asf {
class AsfWriter;
}

namespace ombrix::media::asf::testing {

struct EncodedFrame {
  std::vector<std::uint8_t> data;
  bool keyFrame = false;
};

struct EncodedVideo {
  VideoStream stream;  // width, height, FourCC WMV2, the encoder's extradata, frame interval
  std::vector<EncodedFrame> frames;
};

// `frameCount` frames of a moving picture at `fps`, one key frame every `keyInterval` frames.
EncodedVideo EncodeWmv2(int width, int height, int fps, int frameCount, int keyInterval);

// 22050 Hz, 8-bit, stereo.
AudioStream PcmStream();
// `bytes` bytes of a tone starting at byte `offset` of the stream (so chunks join smoothly).
std::vector<std::uint8_t> PcmTone(size_t offset, size_t bytes);

// Writes every frame of `video` (stream 0) and PCM chunks of `audioChunk` bytes covering the same
// time (stream 1), the audio running ahead of the video as a capture would deliver it. Returns the
// first result other than S_OK, or S_OK.
HRESULT FeedRecording(AsfWriter& writer, const EncodedVideo& video, size_t audioChunk = 2048);
// The number of PCM bytes FeedRecording writes for this video.
size_t RecordedAudioBytes(const EncodedVideo& video, size_t audioChunk = 2048);

// Video and PCM interleaved, with the codec entries and the seven attributes the application sets.
FileDescription CaptureDescription(const VideoStream& video);

}  // namespace ombrix::media::asf::testing
