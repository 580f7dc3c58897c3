/*
 * Passes samples from an input pin to an output pin, counting each and showing it to a registered
 * routine on the way. The input pin calls the filter, which forwards samples, end of stream,
 * flushes and segments to the output. With no output connected, these calls succeed and end here.
 * The count is atomic and the callback slot has its own lock, so both can be used while samples
 * flow.
 */
#include "media/grabber/grabber_filter.h"

#include <cstring>
#include <memory>

namespace ombrix::media {

GrabberFilter::GrabberFilter() : FilterWithInterfaces(CLSID_CameraGrabber) {
  // The base takes ownership of the pins; these plain pointers are just for reaching them by their
  // own types.
  input_ = &AddPin(std::make_unique<GrabberInputPin>(*this));
  output_ = &AddPin(std::make_unique<GrabberOutputPin>(*this));
}

void* GrabberFilter::FindInterface(REFIID riid) {
  if (riid == IID_IGrabberCallback) return static_cast<IGrabberCallback*>(this);
  return FilterWithInterfaces::FindInterface(riid);
}

HRESULT GrabberFilter::GetConnectionMediaType(AM_MEDIA_TYPE* mt) {
  if (!mt) return E_POINTER;
  MediaType type = input_->ConnectionType();
  if (!type.IsSet()) {
    // Zeroing leaves a null format pointer, so a caller that frees the type regardless of the
    // result finds no block to release.
    std::memset(mt, 0, sizeof(*mt));
    return VFW_E_NOT_CONNECTED;
  }
  return type.CopyTo(mt);
}

HRESULT GrabberFilter::GetSampleCount(LONGLONG* count) {
  if (!count) return E_POINTER;
  *count = samples_.load();
  return S_OK;
}

HRESULT GrabberFilter::SetCallback(GrabberSampleRoutine routine, DWORD context) {
  callback_.Set(routine, context);
  return S_OK;
}

const BasePin& GrabberFilter::OppositeOf(const BasePin& pin) const {
  // A pin that is not the input is taken to be the output, without a check.
  if (&pin == input_) return *output_;
  return *input_;
}

HRESULT GrabberFilter::Receive(IMediaSample* sample) {
  // Counted before the routine runs, so a routine that asks for the count finds its own sample
  // included, whatever downstream later returns.
  ++samples_;
  callback_.Call(sample);
  if (!output_->IsConnected()) return S_OK;  // nothing downstream: the sample ends here
  return output_->Deliver(sample);
}

HRESULT GrabberFilter::EndOfStream() {
  return output_->IsConnected() ? output_->DeliverEndOfStream() : S_OK;
}

HRESULT GrabberFilter::BeginFlush() {
  return output_->IsConnected() ? output_->DeliverBeginFlush() : S_OK;
}

HRESULT GrabberFilter::EndFlush() {
  return output_->IsConnected() ? output_->DeliverEndFlush() : S_OK;
}

HRESULT GrabberFilter::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  return output_->IsConnected() ? output_->DeliverNewSegment(start, stop, rate) : S_OK;
}

HRESULT CreateGrabberFilter(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  auto filter = MakeFilter<GrabberFilter>();
  if (!filter) return E_OUTOFMEMORY;
  return filter->QueryInterface(riid, ppv);
}

}  // namespace ombrix::media
