// The grabber's two pins.
//
// A sample passes in place, so it cannot change its type on the way: while the other pin is
// unconnected a pin takes any complete media type, afterwards only the type the other pin is
// connected with, and it proposes that type. This lets the output answer QueryAccept before the
// input is connected, as splicing the grabber into an existing connection asks both pins first.
// Lifetime: owned by the GrabberFilter. Threads: as InputPin and OutputPin; samples and stream
// notifications are handed to the filter on the upstream streaming thread.
#pragma once

#include "media/filter_base/input_pin.h"
#include "media/filter_base/output_pin.h"

namespace ombrix::media {

class GrabberFilter;

class GrabberInputPin final : public InputPin {
 public:
  explicit GrabberInputPin(GrabberFilter& filter);

 protected:
  HRESULT CheckMediaType(const AM_MEDIA_TYPE& mt) override;
  HRESULT GetMediaType(int index, MediaType* out) override;
  HRESULT OnReceive(IMediaSample* sample) override;
  HRESULT OnEndOfStream() override;
  HRESULT OnBeginFlush() override;
  HRESULT OnEndFlush() override;
  HRESULT OnNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

 private:
  GrabberFilter& grabber_;
};

class GrabberOutputPin final : public OutputPin {
 public:
  explicit GrabberOutputPin(GrabberFilter& filter);

 protected:
  HRESULT CheckMediaType(const AM_MEDIA_TYPE& mt) override;
  HRESULT GetMediaType(int index, MediaType* out) override;
  // Samples leave in the upstream's buffers, so the pool is sized as the upstream's: a filter
  // downstream that copies them sizes its own pool from this one.
  HRESULT DecideBufferSize(ALLOCATOR_PROPERTIES& props) override;

 private:
  GrabberFilter& grabber_;
};

}  // namespace ombrix::media
