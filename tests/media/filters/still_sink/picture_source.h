// PictureSource: a source filter for the still sink tests with one output pin of a fixed video
// type. The test thread sends each picture itself (Send), standing in for the camera's still pin,
// so when Send returns the sink has handled the still.
// Lifetime: reference-counted (MakeFilter). Threads: Send from one thread at a time.
#pragma once

#include <span>

#include "media/filter_base/base_filter.h"
#include "media/filter_base/output_pin.h"
#include "media/filters/still_sink/jpeg_encoder.h"

namespace ombrix::media::still::testing {

// A VIDEOINFOHEADER type for pictures of this layout; height < 0 marks a top-down BGR24 type.
MediaType PictureType(RawLayout layout, int width, int height);
// The same type with another subtype.
MediaType WithSubtype(const MediaType& type, const GUID& subtype);

class PictureSource final : public BaseFilter {
 public:
  explicit PictureSource(const AM_MEDIA_TYPE& type);

  IPin* Output() const;
  // One sample holding bytes; Deliver's result.
  HRESULT Send(std::span<const BYTE> bytes);

 private:
  class Pin;
  OutputPin* output_;
};

}  // namespace ombrix::media::still::testing
