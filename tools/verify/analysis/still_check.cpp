/*
 * Checks a JPEG by decoding it as a one-frame MJPG stream and keeping the picture that comes out.
 * A still that decodes is whole even when its stripe cannot be read.
 */
#include "tools/verify/analysis/still_check.h"

#include <memory>

#include "tools/verify/analysis/frame_decoder.h"

namespace ombrix::tools::verify {
namespace {
constexpr std::uint32_t kMjpgFourcc = 0x47504A4D;  // 'M' 'J' 'P' 'G'
}

bool LooksLikeJpeg(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

void CheckStill(std::span<const std::uint8_t> bytes, FileReport* report) {
  report->kind = FileReport::Kind::Still;
  std::string error;
  std::unique_ptr<FrameDecoder> decoder = FrameDecoder::Create(kMjpgFourcc, 0, 0, {}, &error);
  if (!decoder) {
    report->reason = error;
    return;
  }
  std::optional<DecodedFrame> picture;
  const auto keep = [&](const DecodedFrame& frame) { picture = frame; };
  // The picture may arrive from either call, so both must run before the test below.
  decoder->Decode(0, bytes, keep);
  decoder->Flush(keep);
  if (!picture) {
    report->reason = "the JPEG does not decode";
    return;
  }
  report->still = StillFacts{picture->width, picture->height, picture->stripe};
  report->verdict = Verdict::Whole;
}

}  // namespace ombrix::tools::verify
