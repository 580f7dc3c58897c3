/*
 * Translates what happens on one pin into calls on the shared recording, using a slot fixed at
 * construction. Connecting registers the stream for that slot and breaking the connection clears
 * it; the recording drops samples of a slot without a stream, so registration has to come first.
 * Failures of the file turn into graph events here.
 */
#include "media/filters/asf_mux/asf_mux_input_pin.h"

#include <string>

#include "media/filters/asf_mux/asf_mux_filter.h"
#include "media/filters/asf_mux/writer/stream_format.h"

namespace ombrix::media {
namespace {

std::u16string InputName(size_t slot) {
  std::u16string name = u"Input ";
  for (char c : std::to_string(slot)) name.push_back(static_cast<char16_t>(c));
  return name;
}

}  // namespace

AsfMuxInputPin::AsfMuxInputPin(AsfMuxFilter& filter, size_t slot)
    : InputPin(filter, InputName(slot)), mux_(filter), slot_(slot) {}

HRESULT AsfMuxInputPin::CheckMediaType(const AM_MEDIA_TYPE& mt) {
  return asf::StreamFromMediaType(mt) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT AsfMuxInputPin::CompleteConnect(IPin* peer) {
  if (HRESULT hr = InputPin::CompleteConnect(peer); FAILED(hr)) return hr;
  const MediaType type = ConnectionType();
  // A refusal here fails the connection before InputConnected can add another pin.
  if (HRESULT hr = mux_.Recording().SetStream(slot_, asf::StreamFromMediaType(type.Get())); FAILED(hr)) return hr;
  mux_.InputConnected();
  return S_OK;
}

void AsfMuxInputPin::BreakConnect() {
  mux_.Recording().SetStream(slot_, std::nullopt);
  InputPin::BreakConnect();
}

HRESULT AsfMuxInputPin::OnReceive(IMediaSample* sample) {
  BYTE* data = nullptr;
  const LONG length = sample->GetActualDataLength();
  // The length is a signed LONG, so it must be known to be positive before the cast to size_t
  // below.
  if (FAILED(sample->GetPointer(&data)) || !data || length <= 0) return S_FALSE;
  REFERENCE_TIME start = 0, stop = 0;
  std::optional<REFERENCE_TIME> time;
  // GetTime also succeeds when only a start time is set, and only the start is used. Without a
  // time the recording places the sample after the previous one.
  if (SUCCEEDED(sample->GetTime(&start, &stop))) time = start;
  // IsSyncPoint answers no with S_FALSE, which SUCCEEDED would count as yes, hence the comparison
  // with S_OK.
  const bool keyFrame = sample->IsSyncPoint() == S_OK;
  const bool discontinuity = sample->IsDiscontinuity() == S_OK;
  const HRESULT hr =
      mux_.Recording().Receive(slot_, time, keyFrame, {data, static_cast<size_t>(length)}, discontinuity);
  if (FAILED(hr)) mux_.ReportFileFailure(hr);
  return S_OK;
}

HRESULT AsfMuxInputPin::OnEndOfStream() {
  const HRESULT hr = mux_.Recording().EndOfStream(slot_);
  if (FAILED(hr)) mux_.ReportFileFailure(hr);
  return S_OK;
}

}  // namespace ombrix::media
