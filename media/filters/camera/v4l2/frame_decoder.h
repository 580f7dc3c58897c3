// FrameDecoder: turns the bytes of one dequeued buffer into a YUY2 picture of the negotiated size,
// or says why the frame must be dropped. YUYV rows are passed through (copied only when the driver
// pads its rows); an MJPG frame is checked to be a whole JPEG, given the standard Huffman tables
// when it carries none, and decoded with libjpeg-turbo. A frame that is cut short or does not
// decode is never passed on.
//
// Lifetime: owned by a stream; the views it returns stay valid until the next Decode (or, for
// views into the buffer, until the buffer is queued again). Threads: one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <variant>
#include <vector>

#include "media/filters/camera/v4l2/format_negotiation.h"

namespace ombrix::media {
class FrameConverter;
}

namespace ombrix::media::v4l2 {

enum class FrameDrop {
  ErrorFlag,    // the driver marked the buffer (V4L2_BUF_FLAG_ERROR)
  Truncated,    // fewer bytes than a whole picture, or a JPEG cut short
  Undecodable,  // a whole JPEG that does not decode to the negotiated size
};

struct DecodedFrame {
  std::span<const std::uint8_t> yuy2;        // width * height * 2 bytes
  std::span<const std::uint8_t> cameraJpeg;  // MJPG: the camera's JPEG as sent, up to its EOI
  std::span<const std::uint8_t> wholeJpeg;   // MJPG: the same with the standard tables put in
                                             // when it had none (else the same bytes)
};

class FrameDecoder {
 public:
  // Null when the format cannot be decoded (no JPEG decoder could be made).
  static std::unique_ptr<FrameDecoder> Create(const NegotiatedFormat& format);
  ~FrameDecoder();
  FrameDecoder(const FrameDecoder&) = delete;
  FrameDecoder& operator=(const FrameDecoder&) = delete;

  // bytes: what the driver filled (bytesused of the buffer, never more than its mapping).
  std::variant<DecodedFrame, FrameDrop> Decode(std::span<const std::uint8_t> bytes);

 private:
  explicit FrameDecoder(const NegotiatedFormat& format);
  std::variant<DecodedFrame, FrameDrop> DecodeYuyv(std::span<const std::uint8_t> bytes);
  std::variant<DecodedFrame, FrameDrop> DecodeMjpg(std::span<const std::uint8_t> bytes);

  const NegotiatedFormat format_;
  std::unique_ptr<FrameConverter> jpeg_;  // MJPG only
  std::vector<std::uint8_t> picture_;     // the YUY2 picture when it is not the buffer itself
  std::vector<std::uint8_t> withTables_;  // a JPEG given the standard tables
};

}  // namespace ombrix::media::v4l2
