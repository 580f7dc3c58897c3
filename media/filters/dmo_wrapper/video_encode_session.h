// VideoEncodeSession: raw frames of one input format in, WMV2 packets out. A YUY2 frame is
// converted straight into the encoder's I420 picture; an I420 frame is copied in.
//
// Made when the wrapper's input connects, for that connection's format; Restart gives a fresh
// stream (frame index 0, a key frame first) for the next run.
// Lifetime: owned by the DMO wrapper filter. Threads: one thread at a time (the filter's lock).
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "media/filters/color_converter/frame_converter.h"
#include "media/filters/dmo_wrapper/video_input.h"
#include "media/filters/dmo_wrapper/wmv2_encoder.h"

namespace ombrix::media {

class VideoEncodeSession {
 public:
  // S_OK with *out set; the encoder's failures (see Wmv2Encoder::Open); E_FAIL when no converter
  // can be made for the format. On failure *out is untouched.
  static HRESULT Open(const VideoInput& input, std::unique_ptr<VideoEncodeSession>* out);

  const Wmv2Encoder& encoder() const { return *encoder_; }
  const PictureFormat& picture() const { return picture_; }

  // A new stream from the next frame on; nothing to do when no frame was encoded yet.
  HRESULT Restart();
  // Encodes one frame (the format's unpadded layout, at least that many bytes) into *out.
  // E_INVALIDARG for a frame shorter than a picture; E_FAIL when the conversion fails; the
  // encoder's failures.
  HRESULT EncodeFrame(std::span<const std::uint8_t> frame, REFERENCE_TIME streamTime, Wmv2Packet* out);

 private:
  VideoEncodeSession(const PictureFormat& picture, const PlaneLayout& layout, const Wmv2Format& format,
                     std::unique_ptr<FrameConverter> converter, std::unique_ptr<Wmv2Encoder> encoder);

  const PictureFormat picture_;
  const PlaneLayout layout_;  // of an input frame
  const Wmv2Format format_;
  std::unique_ptr<FrameConverter> converter_;  // YUY2 sources only
  std::unique_ptr<Wmv2Encoder> encoder_;
  bool fresh_ = true;  // nothing encoded since the encoder was opened
};

}  // namespace ombrix::media
