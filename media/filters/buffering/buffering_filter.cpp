/*
 * Decouples the upstream thread from delivery by copying each sample into the output's pool and
 * queueing the copy. Connection fixes the pool size, and each start sizes the queue from it.
 * Receive and EndOfStream feed the queue, whose thread calls back into Deliver and DeliveryFailed.
 * Drops, deliveries and the first failure are reported to the application as events.
 */
#include "media/filters/buffering/buffering_filter.h"

#include <algorithm>
#include <cstring>

#include "media/base/builder_filters.h"

namespace ombrix::media {
namespace {

// The bytes and properties of from into to; false when to is too small.
bool CopySample(IMediaSample* from, IMediaSample* to) {
  BYTE* source = nullptr;
  BYTE* target = nullptr;
  const LONG length = from->GetActualDataLength();
  if (FAILED(from->GetPointer(&source)) || FAILED(to->GetPointer(&target)) || length < 0 || length > to->GetSize()) {
    return false;
  }
  if (length > 0) std::memcpy(target, source, static_cast<std::size_t>(length));
  // Pool samples are reused, so the length is set even when it is 0; otherwise the previous one
  // would remain.
  to->SetActualDataLength(length);
  CopySampleProperties(from, to);
  return true;
}

// The sample size the upstream pin chose for its pool, 0 when unknown.
LONG UpstreamSampleBytes(const InputPin& input) {
  ALLOCATOR_PROPERTIES props{};
  ComPtr<IMemAllocator> allocator = input.Allocator();
  if (!allocator || FAILED(allocator->GetProperties(&props))) return 0;
  return props.cbBuffer;
}

}  // namespace

BufferingFilter::BufferingFilter() : TransformFilter(CLSID_BufferingFilter, Mode::Copy) {}

// stream_ and errorReported_ are declared after queue_ and so are destroyed before it. Ending the
// thread here keeps it from using them after that.
BufferingFilter::~BufferingFilter() { queue_.Stop(); }

void* BufferingFilter::FindInterface(REFIID riid) {
  if (riid == IID_IBufferingFilter) return static_cast<IBufferingFilter*>(this);
  return TransformFilter::FindInterface(riid);
}

HRESULT BufferingFilter::CheckInputType(const AM_MEDIA_TYPE& mt) {
  return mt.majortype == MEDIATYPE_Video || mt.majortype == MEDIATYPE_Audio ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT BufferingFilter::DecideBufferSize(size_t output, const AM_MEDIA_TYPE& mt, ALLOCATOR_PROPERTIES& props) {
  // Raised before the base class decides, because the sample count below is worked out from the
  // final cbBuffer. A pool sample smaller than the upstream's could not take a full copy.
  props.cbBuffer = std::max(props.cbBuffer, UpstreamSampleBytes(Input()));
  HRESULT hr = TransformFilter::DecideBufferSize(output, mt, props);
  if (FAILED(hr)) return hr;
  const std::size_t samples = BufferedSamplesFor(mt, static_cast<std::size_t>(props.cbBuffer));
  props.cBuffers = std::max(props.cBuffers, static_cast<LONG>(samples));
  poolSamples_ = static_cast<std::size_t>(props.cBuffers);
  return S_OK;
}

HRESULT BufferingFilter::OnActive() {
  // Both fields are set before the queue starts, since its thread reads them as soon as it
  // delivers.
  stream_ = BufferedStreamOf(Input().ConnectionType().Get());
  errorReported_ = false;
  // One place more than the pool, so an end of stream finds room behind a full pool.
  HRESULT hr = queue_.Start(poolSamples_ + 1);
  // Turns the S_FALSE of an already running queue into S_OK.
  return FAILED(hr) ? hr : S_OK;
}

HRESULT BufferingFilter::Stop() {
  queue_.Stop();
  return TransformFilter::Stop();
}

HRESULT BufferingFilter::Receive(IMediaSample* sample) {
  OutputPin& output = Output(0);
  if (!output.IsConnected()) return S_OK;  // nothing downstream: the sample ends here
  ComPtr<IMediaSample> copy;
  HRESULT hr = output.TryGetDeliveryBuffer(&copy);
  // A timeout means that no pool sample is free now. It counts as a drop, while other failures go
  // back to the upstream pin.
  if (hr == VFW_E_TIMEOUT) {
    Drop(DropReason::Limit);
    return S_OK;
  }
  if (FAILED(hr)) return hr;
  if (!CopySample(sample, copy.Get())) {
    Drop(DropReason::OutOfMemory);  // larger than the pool's samples: no room for it
    return S_OK;
  }
  // The copy moves into the queue. If it is refused, the item is destroyed and its reference to
  // the pool sample goes with it.
  switch (queue_.Push(BufferedItem{std::move(copy)})) {
    case PushResult::Queued:
      return S_OK;
    case PushResult::Full:
      Drop(DropReason::Limit);
      return S_OK;
    case PushResult::Discarded:
      break;
  }
  return VFW_E_WRONG_STATE;
}

HRESULT BufferingFilter::EndOfStream() {
  queue_.Push(BufferedItem{nullptr, true});
  return S_OK;
}

HRESULT BufferingFilter::BeginFlush() {
  // Does not wait for a delivery in progress, only removes what is queued behind it.
  queue_.Flush();
  return TransformFilter::BeginFlush();
}

// A failed end of stream is returned like a failed sample, so it too can raise the downstream
// error event.
HRESULT BufferingFilter::Deliver(BufferedItem& item) {
  if (item.endOfStream) return Output(0).DeliverEndOfStream();
  REFERENCE_TIME start = 0;
  REFERENCE_TIME stop = 0;
  if (FAILED(item.sample->GetTime(&start, &stop))) start = 0;
  HRESULT hr = Output(0).Deliver(item.sample.Get());
  if (SUCCEEDED(hr)) Send(SampleProcessed(stream_, start));
  return hr;
}

void BufferingFilter::DeliveryFailed(HRESULT result, const BufferedItem&) {
  // The exchange tests and sets in one step, so a run sends the event once; OnActive clears the
  // flag.
  if (!errorReported_.exchange(true)) Send(DownstreamError(result));
}

void BufferingFilter::Drop(DropReason reason) { Send(BufferFull(stream_, reason)); }

void BufferingFilter::Send(const BufferingEvent& event) { NotifyEvent(event.code, event.param1, event.param2); }

HRESULT CreateBufferingFilter(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // The local reference ends on return, so the filter lives on only through the one QueryInterface
  // hands out.
  ComPtr<BufferingFilter> filter = MakeFilter<BufferingFilter>();
  if (!filter) return E_OUTOFMEMORY;
  return filter->QueryInterface(riid, ppv);
}

}  // namespace ombrix::media
