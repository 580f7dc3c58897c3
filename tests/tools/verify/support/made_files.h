// Files made for the verifier's tests: ASF recordings written by the project's ASF writer from
// synthetic frames that carry a stripe (or none), encoded with the project's WMV2 encoder, and
// JPEG stills. Each frame is planned on its own, so a test writes a gap, a repeat, a swap or a
// pause exactly as the camera and the recording would make it. Stateless; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "media/filters/camera/stripe/frame_stripe.h"
#include "platform/win/types.h"

namespace ombrix::tools::verify::testing {

constexpr int kWidth = 176;
constexpr int kHeight = 144;
constexpr REFERENCE_TIME kInterval = 333'333;  // 30 fps

struct PlannedFrame {
  std::optional<media::camera::FrameStamp> stamp;  // drawn into the picture; none: no stripe
  REFERENCE_TIME fileTime = 0;                     // the time the writer is given
};

// `count` frames numbered from `first`, stamped and written at their slot times from `first`.
std::vector<PlannedFrame> Numbered(std::uint32_t first, std::uint32_t count);
// The same run without stripes, as a real camera's frames.
std::vector<PlannedFrame> Unstriped(std::vector<PlannedFrame> frames);
// `b` written straight after `a`, its file times moved on to follow (its stamps stay).
std::vector<PlannedFrame> Join(std::vector<PlannedFrame> a, const std::vector<PlannedFrame>& b);

enum class Audio { None, Pcm };
enum class Ending { Finalised, Open };

// A WMV2 recording (with 22050 Hz 8-bit stereo PCM beside it when asked) in memory.
std::vector<std::uint8_t> MakeRecording(const std::vector<PlannedFrame>& frames, Audio audio = Audio::None,
                                        Ending ending = Ending::Finalised);
// A JPEG still of the size above.
std::vector<std::uint8_t> MakeStill(std::optional<media::camera::FrameStamp> stamp);

}  // namespace ombrix::tools::verify::testing
