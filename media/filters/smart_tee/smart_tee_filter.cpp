/*
 * Splits one video stream in two: capture gets each sample directly on the delivering thread,
 * while preview is fed through previewQueue_ and loses frames when it falls behind. A preview
 * frame is the source's own sample when DecideBufferSize found the upstream pool fit to share, and
 * a copy otherwise. OnActive starts the queue; Stop and the destructor stop it.
 */
#include "media/filters/smart_tee/smart_tee_filter.h"

#include <algorithm>
#include <cstring>

#include "media/base/builder_filters.h"
#include "media/filter_base/media_sample.h"

namespace ombrix::media {
namespace {

constexpr LONG kPreviewBuffers = 2;
// The frames the preview may hold and the end of the stream behind them.
constexpr std::size_t kPreviewQueueLength = kPreviewBuffers + 1;
// Upstream buffers beyond the preview's: the one the source fills and one the capture side holds.
constexpr LONG kSourceBuffers = 2;

std::vector<TransformFilter::OutputDefinition> TeeOutputs() {
  using Control = OutputPinOptions::StreamControl;
  // The order has to agree with kCaptureOutput and kPreviewOutput, which pick the pins by index.
  return {{u"Capture", {PIN_CATEGORY_CAPTURE, Control::On}}, {u"Preview", {PIN_CATEGORY_PREVIEW, Control::On}}};
}

// Copies in's bytes and properties into out; false when out is too small.
bool CopySample(IMediaSample* in, IMediaSample* out) {
  BYTE* from = nullptr;
  BYTE* to = nullptr;
  if (FAILED(in->GetPointer(&from)) || FAILED(out->GetPointer(&to))) return false;
  const LONG length = in->GetActualDataLength();
  // The negative test also protects the cast below, which would turn -1 into a huge size.
  if (length < 0 || length > out->GetSize()) return false;
  std::memcpy(to, from, static_cast<std::size_t>(length));
  CopySampleProperties(in, out);
  return SUCCEEDED(out->SetActualDataLength(length));
}

}  // namespace

SmartTeeFilter::SmartTeeFilter() : TransformFilter(CLSID_SmartTee, Mode::InPlace, u"Input", TeeOutputs()) {}

// The queue is stopped while the object is still whole, since queued items are delivered through
// its pins.
SmartTeeFilter::~SmartTeeFilter() { previewQueue_.Stop(); }

HRESULT SmartTeeFilter::Stop() {
  previewQueue_.Stop();
  return TransformFilter::Stop();
}

HRESULT SmartTeeFilter::OnActive() {
  previewDropped_ = 0;
  return FAILED(previewQueue_.Start(kPreviewQueueLength)) ? E_FAIL : S_OK;
}

HRESULT SmartTeeFilter::CheckInputType(const AM_MEDIA_TYPE& mt) {
  return mt.majortype == MEDIATYPE_Video ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT SmartTeeFilter::InputAllocatorRequirements(const AM_MEDIA_TYPE&, ALLOCATOR_PROPERTIES& props) {
  // Four buffers in all, the same sum DecideBufferSize requires before it shares the pool.
  props.cBuffers = kPreviewBuffers + kSourceBuffers;
  return S_OK;
}

HRESULT SmartTeeFilter::DecideBufferSize(size_t output, const AM_MEDIA_TYPE& mt, ALLOCATOR_PROPERTIES& props) {
  // Taken before the base call, which may change props.
  const ALLOCATOR_PROPERTIES needs = props;  // the preview downstream's
  HRESULT hr = TransformFilter::DecideBufferSize(output, mt, props);
  if (FAILED(hr) || output != kPreviewOutput) return hr;
  props.cBuffers = std::max(props.cBuffers, kPreviewBuffers);
  ComPtr<IMemAllocator> upstream = Input().Allocator();
  ALLOCATOR_PROPERTIES pool{};
  // The pool must have enough buffers and meet the preview's size, prefix and alignment. A pool
  // alignment of 16 suits a need of 4 (16 % 4 is 0), but 4 does not suit 16. An alignment of 0
  // counts as 1, which also avoids a modulo by zero.
  const bool fits = upstream && SUCCEEDED(upstream->GetProperties(&pool)) &&
                    pool.cBuffers >= kPreviewBuffers + kSourceBuffers && pool.cbBuffer >= needs.cbBuffer &&
                    pool.cbPrefix >= needs.cbPrefix &&
                    std::max<LONG>(pool.cbAlign, 1) % std::max<LONG>(needs.cbAlign, 1) == 0;
  sharedPool_ = fits ? std::move(upstream) : nullptr;
  return hr;
}

HRESULT SmartTeeFilter::Receive(IMediaSample* sample) {
  OutputPin& capture = Output(kCaptureOutput);
  // Capture goes first so that preview work, such as a copy, does not delay it. The preview is
  // offered the sample even when capture failed.
  const HRESULT captured = capture.IsConnected() ? capture.Deliver(sample) : S_OK;
  OfferToPreview(sample);
  return FAILED(captured) ? captured : S_OK;  // a stream held off by stream control is no news upstream
}

void SmartTeeFilter::OfferToPreview(IMediaSample* sample) {
  OutputPin& preview = Output(kPreviewOutput);
  if (!preview.IsConnected()) return;
  PreviewItem item;
  // A frame counts as dropped whether it could not be held or the queue did not take it; neither
  // is reported upstream.
  if (!HoldForPreview(sample, &item.sample) || previewQueue_.Push(std::move(item)) != PushResult::Queued)
    ++previewDropped_;
}

// Refusing a third frame leaves the last of the three queue places for the end-of-stream mark.
bool SmartTeeFilter::HoldForPreview(IMediaSample* sample, ComPtr<IMediaSample>* held) {
  // Two frames held means the preview is still busy with earlier ones: this one is not for it.
  if (previewQueue_.Outstanding() >= static_cast<std::size_t>(kPreviewBuffers)) return false;
  if (IsSampleOf(sample, sharedPool_.Get())) {
    *held = sample;
    return true;
  }
  // Failing to get a preview buffer, or getting one too small for the frame, just drops the frame.
  return SUCCEEDED(Output(kPreviewOutput).TryGetDeliveryBuffer(held)) && CopySample(sample, held->Get());
}

HRESULT SmartTeeFilter::Deliver(PreviewItem& item) {
  OutputPin& preview = Output(kPreviewOutput);
  return item.endOfStream ? preview.DeliverEndOfStream() : preview.Deliver(item.sample.Get());
}

HRESULT SmartTeeFilter::EndOfStream() {
  OutputPin& capture = Output(kCaptureOutput);
  const HRESULT hr = capture.IsConnected() ? capture.DeliverEndOfStream() : S_OK;
  // The mark is queued behind the frames still waiting, so the preview gets those before its
  // stream ends.
  if (Output(kPreviewOutput).IsConnected()) previewQueue_.Push({nullptr, true});
  return hr;
}

HRESULT SmartTeeFilter::BeginFlush() {
  // Waiting preview frames are dealt with before the base class handles the flush.
  previewQueue_.Flush();
  return TransformFilter::BeginFlush();
}

HRESULT CreateSmartTee(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  auto filter = MakeFilter<SmartTeeFilter>();
  if (!filter) return E_OUTOFMEMORY;
  return filter->QueryInterface(riid, ppv);
}

}  // namespace ombrix::media
