// Wmv2Encoder: libavcodec's WMV2 encoder behind a small interface, one packet per I420 picture.
//
// Opened once for a size and frame interval (see wmv2_parameters.h). Each encoded picture gets the
// next frame index as its codec time stamp, so time stamps never repeat whatever the stream times
// do; the caller's stream time travels beside it to the packet. The 4 extradata bytes are fixed at
// open and must be stored by the container, or a decoder cannot read the frames.
//
// Lifetime: owned by one holder (the DMO wrapper filter); the codec is freed with it.
// Threads: not thread-safe; one thread at a time (the filter calls it on the delivering thread).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "media/filters/color_converter/picture.h"
#include "media/filters/dmo_wrapper/av_handles.h"
#include "media/filters/dmo_wrapper/wmv2_parameters.h"
#include "platform/win/types.h"

namespace ombrix::media {

struct Wmv2Packet {
  std::vector<std::uint8_t> bytes;  // the coded frame; the vector is reused, so its capacity stays
  std::int64_t frameIndex = 0;      // the codec's time stamp: 0, 1, 2... in encoding order
  REFERENCE_TIME streamTime = 0;    // the stream time given with the picture
  bool keyFrame = false;
};

class Wmv2Encoder {
 public:
  // S_OK with *out set; E_INVALIDARG for a format Wmv2ParametersFor refuses (an odd width among
  // them); E_OUTOFMEMORY; E_FAIL when libavcodec has no WMV2 encoder or will not open it. On
  // failure *out is untouched. E_POINTER for a null out.
  static HRESULT Open(const Wmv2Format& format, std::unique_ptr<Wmv2Encoder>* out);
  ~Wmv2Encoder();
  Wmv2Encoder(const Wmv2Encoder&) = delete;
  Wmv2Encoder& operator=(const Wmv2Encoder&) = delete;

  const Wmv2Parameters& parameters() const { return parameters_; }
  // The codec's extradata (4 bytes), valid for the encoder's life.
  std::span<const std::uint8_t> extradata() const;

  // The I420 planes of the next picture, for the caller to write in place (saves a copy). They
  // stay valid until EncodePicture or the encoder goes. Empty when memory runs out.
  std::optional<Picture> PictureToFill();
  // Encodes the picture filled since the last PictureToFill into *out. E_UNEXPECTED when no
  // picture was asked for; E_FAIL when the codec fails (the frame index is used up either way).
  HRESULT EncodePicture(REFERENCE_TIME streamTime, Wmv2Packet* out);
  // Copies an I420 picture of the opened size in and encodes it, as the two calls above.
  HRESULT Encode(const ConstPicture& picture, REFERENCE_TIME streamTime, Wmv2Packet* out);

 private:
  // The codec keeps a reference to the picture it was given until the next one arrives, so two
  // pictures take turns: the one to fill is always free, and no frame is copied or allocated.
  static constexpr int kPictures = 2;

  Wmv2Encoder(const Wmv2Parameters& parameters, CodecContextPtr context, FramePtr pictures[kPictures],
              PacketPtr packet);
  HRESULT TakePacket(REFERENCE_TIME streamTime, Wmv2Packet* out);

  Wmv2Parameters parameters_;
  CodecContextPtr context_;
  FramePtr pictures_[kPictures];
  AVFrame* filling_ = nullptr;  // the picture handed out by PictureToFill, until it is encoded
  PacketPtr packet_;            // reused for every output
  std::int64_t nextFrameIndex_ = 0;
};

}  // namespace ombrix::media
