// FrameDecoder: turns the bytes of one dequeued buffer into the frame the filter hands on, or says
// why the frame must be dropped. YUYV rows are passed through as YUY2 (copied only when the driver
// pads its rows). An MJPG frame is not decoded here: it is checked to be a whole JPEG whose frame
// header is a picture of the negotiated size the converter decodes, and given the standard Huffman
// tables when it carries none; whoever needs raw pixels decodes it once, downstream or in the feed.
// A frame that is cut short or whose header is wrong is never passed on.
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

namespace ombrix::media::v4l2 {

enum class FrameDrop {
  ErrorFlag,    // the driver marked the buffer (V4L2_BUF_FLAG_ERROR)
  Truncated,    // fewer bytes than a whole picture, or a JPEG cut short
  Undecodable,  // a whole JPEG whose frame header is not a decodable picture of the negotiated size
};

struct DecodedFrame {
  std::span<const std::uint8_t> yuy2;        // YUYV: width * height * 2 bytes; empty for MJPG
  std::span<const std::uint8_t> cameraJpeg;  // MJPG: the camera's JPEG as sent, up to its EOI
  std::span<const std::uint8_t> wholeJpeg;   // MJPG: the same with the standard tables put in
                                             // when it had none (else the same bytes)
};

class FrameDecoder {
 public:
  // Null for a camera format other than YUYV and MJPG.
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
  std::vector<std::uint8_t> picture_;     // a YUY2 picture with the row padding taken out
  std::vector<std::uint8_t> withTables_;  // a JPEG given the standard tables
};

}  // namespace ombrix::media::v4l2
