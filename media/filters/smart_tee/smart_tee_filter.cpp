/*
 * Passes each video sample to the capture output on the calling thread, then offers a copy to the
 * preview output through a queue. The queue hands items back to Deliver, which sends either the
 * copy or the end of the stream. A frame that finds no buffer, does not fit or is not queued is
 * only counted, and Receive's result depends on capture alone. Stop and BeginFlush deal with the
 * queue before the base class.
 */
#include "media/filters/smart_tee/smart_tee_filter.h"

#include <algorithm>
#include <cstring>

#include "media/base/builder_filters.h"

namespace ombrix::media {
namespace {

constexpr LONG kPreviewBuffers = 2;
// A frame and the end of the stream behind it.
constexpr std::size_t kPreviewQueueLength = 2;

std::vector<TransformFilter::OutputDefinition> TeeOutputs() {
  using Control = OutputPinOptions::StreamControl;
  // The order must match kCaptureOutput (0) and kPreviewOutput (1), which are used to index these
  // pins.
  return {{u"Capture", {PIN_CATEGORY_CAPTURE, Control::On}}, {u"Preview", {PIN_CATEGORY_PREVIEW, Control::On}}};
}

// Copies in's bytes and properties into out; false when out is too small.
bool CopySample(IMediaSample* in, IMediaSample* out) {
  BYTE* from = nullptr;
  BYTE* to = nullptr;
  if (FAILED(in->GetPointer(&from)) || FAILED(out->GetPointer(&to))) return false;
  const LONG length = in->GetActualDataLength();
  // A frame too large for the preview buffer is refused whole rather than cut short, and
  // OfferToPreview counts it as dropped.
  if (length < 0 || length > out->GetSize()) return false;
  std::memcpy(to, from, static_cast<std::size_t>(length));
  CopySampleProperties(in, out);
  return SUCCEEDED(out->SetActualDataLength(length));
}

}  // namespace

SmartTeeFilter::SmartTeeFilter() : TransformFilter(CLSID_SmartTee, Mode::InPlace, u"Input", TeeOutputs()) {}

// The queue calls back into this object, so it has to stop while the object is still whole.
SmartTeeFilter::~SmartTeeFilter() { previewQueue_.Stop(); }

HRESULT SmartTeeFilter::Stop() {
  // In the other order, a preview delivery could still be running while the base class stops the
  // pins.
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

HRESULT SmartTeeFilter::DecideBufferSize(size_t output, const AM_MEDIA_TYPE& mt, ALLOCATOR_PROPERTIES& props) {
  HRESULT hr = TransformFilter::DecideBufferSize(output, mt, props);
  // Only raises the count: a larger number from the base class stands, and the capture output
  // keeps what the base class chose.
  if (SUCCEEDED(hr) && output == kPreviewOutput) props.cBuffers = std::max(props.cBuffers, kPreviewBuffers);
  return hr;
}

HRESULT SmartTeeFilter::Receive(IMediaSample* sample) {
  OutputPin& capture = Output(kCaptureOutput);
  const HRESULT captured = capture.IsConnected() ? capture.Deliver(sample) : S_OK;
  // Runs whatever the capture delivery returned, so a failing capture branch does not take the
  // preview's frame away.
  OfferToPreview(sample);
  return FAILED(captured) ? captured : S_OK;  // a stream held off by stream control is no news upstream
}

void SmartTeeFilter::OfferToPreview(IMediaSample* sample) {
  OutputPin& preview = Output(kPreviewOutput);
  if (!preview.IsConnected()) return;
  PreviewItem item;
  // No free buffer means the preview is still busy with earlier frames: this one is not for it.
  if (FAILED(preview.TryGetDeliveryBuffer(&item.sample)) || !CopySample(sample, item.sample.Get()) ||
      previewQueue_.Push(std::move(item)) != PushResult::Queued) {
    ++previewDropped_;
  }
}

HRESULT SmartTeeFilter::Deliver(PreviewItem& item) {
  OutputPin& preview = Output(kPreviewOutput);
  return item.endOfStream ? preview.DeliverEndOfStream() : preview.Deliver(item.sample.Get());
}

HRESULT SmartTeeFilter::EndOfStream() {
  OutputPin& capture = Output(kCaptureOutput);
  const HRESULT hr = capture.IsConnected() ? capture.DeliverEndOfStream() : S_OK;
  // Sent through the queue rather than straight to the pin, so that it follows the copies still
  // waiting there.
  if (Output(kPreviewOutput).IsConnected()) previewQueue_.Push({nullptr, true});
  return hr;
}

HRESULT SmartTeeFilter::BeginFlush() {
  // The copies in the queue belong to the data being flushed, so they are dealt with first.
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
