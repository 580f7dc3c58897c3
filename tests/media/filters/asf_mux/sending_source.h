// SendingSource: a source filter for the multiplexer tests with one output pin of a fixed media
// type. The test thread sends each sample itself (Send), standing in for a streaming thread, so a
// test knows exactly what reached the multiplexer and when.
// Lifetime: reference-counted (MakeFilter). Threads: Send from one thread at a time.
#pragma once

#include <span>

#include "media/filter_base/base_filter.h"
#include "media/filter_base/output_pin.h"
#include "tests/media/filters/asf_mux/support/test_media.h"

namespace ombrix::media::testing {

class SendingSource final : public BaseFilter {
 public:
  // Takes ownership of nothing; the type is copied.
  explicit SendingSource(const AM_MEDIA_TYPE& type);

  IPin* Output() const;
  // One sample with a start time (100 ns stream time) and the sync-point flag; Deliver's result.
  HRESULT Send(REFERENCE_TIME start, bool keyFrame, std::span<const std::uint8_t> data);

 private:
  class Pin;
  OutputPin* output_;
};

// The encoder's output type: WMV2 in a VIDEOINFOHEADER with the extradata after it.
MediaType Wmv2MediaType(const asf::VideoStream& video);
// Raw YUY2 video of the same size.
MediaType Yuy2MediaType(const asf::VideoStream& video);
// 22050 Hz, 8-bit, stereo PCM.
MediaType PcmMediaType();

}  // namespace ombrix::media::testing
