#include "media/grabber/grabber_pins.h"

#include <algorithm>

#include "media/grabber/grabber_filter.h"

namespace ombrix::media {
namespace {

// Whether a pin takes mt, given the connection type of the pin across the filter (empty when
// that pin is unconnected). S_OK or VFW_E_TYPE_NOT_ACCEPTED, never S_FALSE: a caller may read
// any non-negative answer as a yes.
HRESULT CheckPassThroughType(const MediaType& across, const AM_MEDIA_TYPE& mt) {
  const bool accepted = across.IsSet() ? IsSameMediaType(across.Get(), mt) : IsFullySpecified(mt);
  return accepted ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

// The one type a pin proposes: the connection type of the pin across the filter.
HRESULT ProposePassThroughType(const MediaType& across, int index, MediaType* out) {
  if (index != 0 || !across.IsSet()) return S_FALSE;
  return out->Set(across.Get());
}

}  // namespace

GrabberInputPin::GrabberInputPin(GrabberFilter& filter) : InputPin(filter, u"Input"), grabber_(filter) {}

HRESULT GrabberInputPin::CheckMediaType(const AM_MEDIA_TYPE& mt) {
  return CheckPassThroughType(grabber_.OppositeOf(*this).ConnectionType(), mt);
}

HRESULT GrabberInputPin::GetMediaType(int index, MediaType* out) {
  return ProposePassThroughType(grabber_.OppositeOf(*this).ConnectionType(), index, out);
}

HRESULT GrabberInputPin::OnReceive(IMediaSample* sample) { return grabber_.Receive(sample); }
HRESULT GrabberInputPin::OnEndOfStream() { return grabber_.EndOfStream(); }
HRESULT GrabberInputPin::OnBeginFlush() { return grabber_.BeginFlush(); }
HRESULT GrabberInputPin::OnEndFlush() { return grabber_.EndFlush(); }
HRESULT GrabberInputPin::OnNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  return grabber_.NewSegment(start, stop, rate);
}

GrabberOutputPin::GrabberOutputPin(GrabberFilter& filter) : OutputPin(filter, u"Output"), grabber_(filter) {}

HRESULT GrabberOutputPin::CheckMediaType(const AM_MEDIA_TYPE& mt) {
  return CheckPassThroughType(grabber_.OppositeOf(*this).ConnectionType(), mt);
}

HRESULT GrabberOutputPin::GetMediaType(int index, MediaType* out) {
  return ProposePassThroughType(grabber_.OppositeOf(*this).ConnectionType(), index, out);
}

HRESULT GrabberOutputPin::DecideBufferSize(ALLOCATOR_PROPERTIES& props) {
  // The pin across from the output is the input.
  const auto& input = static_cast<const InputPin&>(grabber_.OppositeOf(*this));
  ALLOCATOR_PROPERTIES upstream{};
  if (ComPtr<IMemAllocator> allocator = input.Allocator(); allocator && SUCCEEDED(allocator->GetProperties(&upstream)))
    props.cbBuffer = std::max(props.cbBuffer, upstream.cbBuffer);
  return OutputPin::DecideBufferSize(props);
}

}  // namespace ombrix::media
