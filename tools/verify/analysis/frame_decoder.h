// FrameDecoder: decodes a stream's coded frames with libavcodec and reads the frame stripe from
// each picture's luma. Frames are handed in file order with their index; a decoder that holds
// frames back hands them out later, so results come through a callback with the index they
// were given for.
// Lifetime: one per stream. Not thread-safe: one thread at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "media/filters/camera/stripe/frame_stripe.h"

namespace ombrix::tools::verify {

namespace camera = ombrix::media::camera;

struct DecodedFrame {
  size_t index = 0;
  int width = 0;
  int height = 0;
  camera::StripeReading stripe;
};

class FrameDecoder {
 public:
  using Sink = std::function<void(const DecodedFrame&)>;

  // A decoder for `fourcc` (first character in the low byte: WMV1, WMV2, MJPG) with the
  // stream's size (WMV frames do not carry it; 0 for JPEG) and set-up bytes; nothing, with
  // *error, for a codec not decoded here.
  static std::unique_ptr<FrameDecoder> Create(std::uint32_t fourcc, int width, int height,
                                              std::span<const std::uint8_t> extradata, std::string* error);
  ~FrameDecoder();

  // Decodes one coded frame; false when the decoder refused it (the frame counts as damaged).
  bool Decode(size_t index, std::span<const std::uint8_t> data, const Sink& sink);
  // Hands out the frames still held back.
  void Flush(const Sink& sink);

 private:
  struct Codec;
  explicit FrameDecoder(std::unique_ptr<Codec> codec);
  void Drain(const Sink& sink);

  std::unique_ptr<Codec> codec_;
};

// The fourcc as text ("WMV2"), with unprintable characters as '?'.
std::string FourccText(std::uint32_t fourcc);

}  // namespace ombrix::tools::verify
