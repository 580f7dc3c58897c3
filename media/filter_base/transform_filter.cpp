#include "media/filter_base/transform_filter.h"

namespace ombrix::media {

namespace {

class TransformInputPin final : public InputPin {
 public:
  TransformInputPin(TransformFilter& filter, std::u16string name)
      : InputPin(filter, std::move(name)), filter_(filter) {}

 protected:
  HRESULT CheckMediaType(const AM_MEDIA_TYPE& mt) override { return filter_.CheckInputType(mt); }
  HRESULT OnReceive(IMediaSample* sample) override { return filter_.Receive(sample); }
  HRESULT OnEndOfStream() override { return filter_.EndOfStream(); }
  HRESULT OnBeginFlush() override { return filter_.BeginFlush(); }
  HRESULT OnEndFlush() override { return filter_.EndFlush(); }
  HRESULT OnNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override {
    return filter_.NewSegment(start, stop, rate);
  }
  HRESULT AllocatorRequirements(ALLOCATOR_PROPERTIES* props) override {
    const MediaType mt = ConnectionType();
    if (!mt.IsSet()) return E_NOTIMPL;
    return filter_.InputAllocatorRequirements(mt.Get(), *props);
  }

 private:
  TransformFilter& filter_;
};

class TransformOutputPin final : public OutputPin {
 public:
  TransformOutputPin(TransformFilter& filter, size_t index, TransformFilter::OutputDefinition definition)
      : OutputPin(filter, std::move(definition.name), definition.options), filter_(filter), index_(index) {}

 protected:
  HRESULT CheckMediaType(const AM_MEDIA_TYPE& mt) override {
    if (!filter_.Input().IsConnected()) return VFW_E_NOT_CONNECTED;
    return filter_.CheckOutputType(index_, mt);
  }
  HRESULT GetMediaType(int index, MediaType* out) override {
    if (!filter_.Input().IsConnected()) return S_FALSE;
    return filter_.GetOutputType(index_, index, out);
  }
  HRESULT DecideBufferSize(ALLOCATOR_PROPERTIES& props) override {
    return filter_.DecideBufferSize(index_, ConnectionType().Get(), props);
  }

 private:
  TransformFilter& filter_;
  const size_t index_;
};

// Calls notify on every connected output; the first failure, else S_OK.
template <class Notify>
HRESULT ForEachConnectedOutput(const std::vector<OutputPin*>& outputs, Notify notify) {
  HRESULT first = S_OK;
  for (OutputPin* pin : outputs) {
    if (!pin->IsConnected()) continue;
    HRESULT hr = notify(*pin);
    if (FAILED(hr) && SUCCEEDED(first)) first = hr;
  }
  return first;
}

}  // namespace

TransformFilter::TransformFilter(const CLSID& clsid, Mode mode, std::u16string inputName,
                                 std::vector<OutputDefinition> outputs)
    : BaseFilter(clsid), mode_(mode) {
  input_ = &AddPin(std::make_unique<TransformInputPin>(*this, std::move(inputName)));
  for (size_t i = 0; i < outputs.size(); ++i)
    outputs_.push_back(&AddPin(std::make_unique<TransformOutputPin>(*this, i, std::move(outputs[i]))));
}

HRESULT TransformFilter::GetOutputType(size_t, int index, MediaType* out) {
  if (index != 0) return S_FALSE;
  *out = input_->ConnectionType();
  return out->IsSet() ? S_OK : S_FALSE;
}

HRESULT TransformFilter::InputAllocatorRequirements(const AM_MEDIA_TYPE&, ALLOCATOR_PROPERTIES&) { return E_NOTIMPL; }

HRESULT TransformFilter::CheckOutputType(size_t, const AM_MEDIA_TYPE& mt) {
  MediaType in = input_->ConnectionType();
  return in.IsSet() && IsSameMediaType(in.Get(), mt) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT TransformFilter::DecideBufferSize(size_t, const AM_MEDIA_TYPE& mt, ALLOCATOR_PROPERTIES& props) {
  return SizeBuffersForType(mt, props);
}

HRESULT TransformFilter::Transform(IMediaSample*, IMediaSample*) { return E_NOTIMPL; }
HRESULT TransformFilter::TransformInPlace(IMediaSample*) { return S_OK; }

HRESULT TransformFilter::Receive(IMediaSample* sample) {
  if (mode_ == Mode::Copy) return DeliverTransformed(0, sample);
  HRESULT hr = TransformInPlace(sample);
  if (hr != S_OK) return FAILED(hr) ? hr : S_OK;
  return DeliverToAll(sample);
}

HRESULT TransformFilter::DeliverTransformed(size_t output, IMediaSample* in) {
  OutputPin& pin = Output(output);
  if (!pin.IsConnected()) return S_OK;  // nothing downstream: the sample ends here
  ComPtr<IMediaSample> out;
  HRESULT hr = pin.GetDeliveryBuffer(&out);
  if (FAILED(hr)) return hr;
  CopySampleProperties(in, out.Get());
  hr = Transform(in, out.Get());
  if (hr != S_OK) return FAILED(hr) ? hr : S_OK;
  return pin.Deliver(out.Get());
}

HRESULT TransformFilter::DeliverToAll(IMediaSample* sample) {
  return ForEachConnectedOutput(outputs_, [sample](OutputPin& pin) { return pin.Deliver(sample); });
}

HRESULT TransformFilter::EndOfStream() {
  return ForEachConnectedOutput(outputs_, [](OutputPin& pin) { return pin.DeliverEndOfStream(); });
}

HRESULT TransformFilter::BeginFlush() {
  return ForEachConnectedOutput(outputs_, [](OutputPin& pin) { return pin.DeliverBeginFlush(); });
}

HRESULT TransformFilter::EndFlush() {
  return ForEachConnectedOutput(outputs_, [](OutputPin& pin) { return pin.DeliverEndFlush(); });
}

HRESULT TransformFilter::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  return ForEachConnectedOutput(outputs_, [&](OutputPin& pin) { return pin.DeliverNewSegment(start, stop, rate); });
}

void CopySampleProperties(IMediaSample* from, IMediaSample* to) {
  REFERENCE_TIME start = 0;
  REFERENCE_TIME stop = 0;
  HRESULT hr = from->GetTime(&start, &stop);
  to->SetTime(SUCCEEDED(hr) ? &start : nullptr, hr == S_OK ? &stop : nullptr);
  LONGLONG mediaStart = 0;
  LONGLONG mediaStop = 0;
  bool hasMediaTime = SUCCEEDED(from->GetMediaTime(&mediaStart, &mediaStop));
  to->SetMediaTime(hasMediaTime ? &mediaStart : nullptr, hasMediaTime ? &mediaStop : nullptr);
  to->SetSyncPoint(from->IsSyncPoint() == S_OK);
  to->SetPreroll(from->IsPreroll() == S_OK);
  to->SetDiscontinuity(from->IsDiscontinuity() == S_OK);
}

}  // namespace ombrix::media
