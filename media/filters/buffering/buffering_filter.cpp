#include "media/filters/buffering/buffering_filter.h"

#include <algorithm>
#include <cstring>

#include "media/base/builder_filters.h"
#include "media/filter_base/media_sample.h"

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

// The properties of the pool the upstream pin chose; zero when unknown.
ALLOCATOR_PROPERTIES UpstreamPool(const ComPtr<IMemAllocator>& allocator) {
  ALLOCATOR_PROPERTIES props{};
  if (!allocator || FAILED(allocator->GetProperties(&props))) return {};
  return props;
}

// Whether samples of a pool with props `pool` meet a downstream's `needs`, and there are enough
// of them to hold `held` and still leave the source its own.
bool CanShare(const ALLOCATOR_PROPERTIES& pool, const ALLOCATOR_PROPERTIES& needs, std::size_t held) {
  const LONG align = std::max<LONG>(needs.cbAlign, 1);
  return static_cast<std::size_t>(pool.cBuffers) >= held + kSourceBuffers && pool.cbBuffer >= needs.cbBuffer &&
         pool.cbPrefix >= needs.cbPrefix && std::max<LONG>(pool.cbAlign, 1) % align == 0;
}

// The sample size a connection of type mt names; 0 when it names none.
std::size_t SampleBytesOf(const AM_MEDIA_TYPE& mt) {
  ALLOCATOR_PROPERTIES props{};
  return SUCCEEDED(SizeBuffersForType(mt, props)) ? static_cast<std::size_t>(props.cbBuffer) : 0;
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

HRESULT BufferingFilter::InputAllocatorRequirements(const AM_MEDIA_TYPE& mt, ALLOCATOR_PROPERTIES& props) {
  props.cBuffers = static_cast<LONG>(BufferedSamplesFor(mt, SampleBytesOf(mt)) + kSourceBuffers);
  return S_OK;
}

HRESULT BufferingFilter::DecideBufferSize(size_t output, const AM_MEDIA_TYPE& mt, ALLOCATOR_PROPERTIES& props) {
  const ALLOCATOR_PROPERTIES needs = props;  // the downstream's
  ComPtr<IMemAllocator> upstream = Input().Allocator();
  const ALLOCATOR_PROPERTIES pool = UpstreamPool(upstream);
  props.cbBuffer = std::max(props.cbBuffer, pool.cbBuffer);
  HRESULT hr = TransformFilter::DecideBufferSize(output, mt, props);
  if (FAILED(hr)) return hr;
  const std::size_t samples = BufferedSamplesFor(mt, static_cast<std::size_t>(props.cbBuffer));
  // The own pool stays as large as the queue: samples of another pool are still copied. Its
  // memory is touched only by copies.
  props.cBuffers = std::max(props.cBuffers, static_cast<LONG>(samples));
  poolSamples_ = static_cast<std::size_t>(props.cBuffers);
  sharedPool_ = CanShare(pool, needs, poolSamples_) ? std::move(upstream) : nullptr;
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

HRESULT BufferingFilter::Hold(IMediaSample* sample, ComPtr<IMediaSample>* held) {
  // Held samples of either kind count against the same limit: what stays queued when the pool
  // of copies runs dry is what stays queued by reference.
  if (queue_.Outstanding() >= poolSamples_) return Drop(DropReason::Limit);
  if (IsSampleOf(sample, sharedPool_.Get())) {
    *held = sample;
    return S_OK;
  }
  HRESULT hr = Output(0).TryGetDeliveryBuffer(held);
  if (hr == VFW_E_TIMEOUT) return Drop(DropReason::Limit);
  if (FAILED(hr)) return hr;
  if (!CopySample(sample, held->Get())) {
    held->Reset();
    return Drop(DropReason::OutOfMemory);  // larger than the pool's samples: no room for it
  }
  return S_OK;
}

HRESULT BufferingFilter::Receive(IMediaSample* sample) {
  if (!Output(0).IsConnected()) return S_OK;  // nothing downstream: the sample ends here
  ComPtr<IMediaSample> held;
  const HRESULT hr = Hold(sample, &held);
  if (hr != S_OK) return FAILED(hr) ? hr : S_OK;
  switch (queue_.Push(BufferedItem{std::move(held)})) {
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

HRESULT BufferingFilter::Drop(DropReason reason) {
  Send(BufferFull(stream_, reason));
  return S_FALSE;
}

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
