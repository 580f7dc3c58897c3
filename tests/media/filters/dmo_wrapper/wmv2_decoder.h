// A libavcodec WMV2 decoder for the tests: fed packets and the encoder's extradata, it compares
// each decoded picture with the source and keeps the squared error per plane, for a PSNR.
#pragma once

#include <cstdint>
#include <span>

#include "media/filters/color_converter/picture.h"
#include "media/filters/dmo_wrapper/av_handles.h"

namespace ombrix::media::testing {

class Wmv2TestDecoder {
 public:
  // Fails the calling test (ADD_FAILURE) when the decoder cannot be opened.
  Wmv2TestDecoder(int width, int height, std::span<const std::uint8_t> extradata);
  // Decodes one packet; true when it gave a picture, which is compared with `source`.
  bool DecodeAndCompare(std::span<const std::uint8_t> packet, const ConstPicture& source);
  // Peak signal-to-noise ratio in dB over every picture compared so far, per plane (0 Y, 1 U, 2 V).
  double Psnr(int plane) const;
  int decodedFrames() const { return decodedFrames_; }

 private:
  void Compare(const ConstPicture& source);

  int width_;
  int height_;
  CodecContextPtr context_;
  FramePtr frame_;
  PacketPtr packet_;
  double squaredError_[3] = {};
  double samples_[3] = {};
  int decodedFrames_ = 0;
};

}  // namespace ombrix::media::testing
