// AsfMuxInputPin: one input of the multiplexer. It takes the media types asf::StreamFromMediaType
// accepts (so raw video is refused at connection), tells the recording its stream on connection,
// and hands each sample to the recording under this input's slot.
// Lifetime: owned by its filter. Threads: samples and end-of-stream on the upstream streaming
// thread; connection on the graph's thread while stopped.
#pragma once

#include "media/filter_base/input_pin.h"

namespace ombrix::media {

class AsfMuxFilter;

class AsfMuxInputPin final : public InputPin {
 public:
  AsfMuxInputPin(AsfMuxFilter& filter, size_t slot);

 protected:
  HRESULT CheckMediaType(const AM_MEDIA_TYPE& mt) override;
  HRESULT CompleteConnect(IPin* peer) override;
  void BreakConnect() override;
  // Always S_OK (or S_FALSE for a sample without data), so a file failure never stops upstream.
  HRESULT OnReceive(IMediaSample* sample) override;
  HRESULT OnEndOfStream() override;

 private:
  AsfMuxFilter& mux_;
  const size_t slot_;
};

}  // namespace ombrix::media
