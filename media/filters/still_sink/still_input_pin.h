// StillInputPin: the still image sink's input pin "Input". Takes the video types of
// StillPictureFormatOf and hands each sample to its filter's WriteStill.
// Lifetime: owned by its filter. Threads: samples on the upstream streaming thread.
#pragma once

#include "media/filter_base/input_pin.h"

namespace ombrix::media::still {

class StillImageSink;

class StillInputPin final : public InputPin {
 public:
  explicit StillInputPin(StillImageSink& sink);

 protected:
  HRESULT CheckMediaType(const AM_MEDIA_TYPE& mt) override;
  HRESULT OnReceive(IMediaSample* sample) override;

 private:
  StillImageSink& sink_;
};

}  // namespace ombrix::media::still
