// SmartTeeFilter (CLSID_SmartTee): splits one video stream into a capture output and a preview
// output, both passing the input's type and both under stream control. The capture output gets
// every sample on the upstream thread, unchanged. The preview output gets the same sample, a
// reference held, delivered on the tee's preview thread; the tee asks the upstream pool for the
// buffers that holds. A sample of another pool is copied into one of the preview's own small pool
// instead. When the preview is still busy with earlier frames (one in delivery, one waiting) the
// new frame is dropped for the preview (and counted), so a slow or blocked preview never holds up
// capture.
//
// Lifetime: reference-counted (BaseFilter); must be stopped before its last reference goes, as
// the graph does. Threads: Receive and the stream notifications on the upstream streaming thread;
// preview deliveries on the preview thread; state calls from the graph's thread. Stop ends the
// preview thread (after the delivery in progress) before the pins go inactive.
#pragma once

#include <atomic>
#include <cstdint>

#include "media/filter_base/transform_filter.h"
#include "media/filters/buffering/delivery_queue.h"

namespace ombrix::media {

// A copy waiting for the preview output, or the end of the stream (no sample).
struct PreviewItem {
  ComPtr<IMediaSample> sample;
  bool endOfStream = false;
};

class SmartTeeFilter final : public TransformFilter, private QueueDeliverer<PreviewItem> {
 public:
  static constexpr size_t kCaptureOutput = 0;
  static constexpr size_t kPreviewOutput = 1;

  SmartTeeFilter();
  ~SmartTeeFilter() override;

  HRESULT Stop() override;

  // Any video type.
  HRESULT CheckInputType(const AM_MEDIA_TYPE& mt) override;
  // The upstream pool: the preview's two frames beyond the source's own buffers.
  HRESULT InputAllocatorRequirements(const AM_MEDIA_TYPE& mt, ALLOCATOR_PROPERTIES& props) override;
  // The preview's pool: room for one frame in delivery and one waiting. Also decides whether the
  // upstream's samples can go to the preview by reference.
  HRESULT DecideBufferSize(size_t output, const AM_MEDIA_TYPE& mt, ALLOCATOR_PROPERTIES& props) override;
  // Capture first, in place; then the preview copy or a drop. A failure of the capture delivery,
  // else S_OK.
  HRESULT Receive(IMediaSample* sample) override;
  HRESULT EndOfStream() override;
  HRESULT BeginFlush() override;

  // Frames the preview output dropped since the filter last started.
  std::uint64_t PreviewFramesDropped() const { return previewDropped_.load(); }

 protected:
  HRESULT OnActive() override;

 private:
  HRESULT Deliver(PreviewItem& item) override;
  void DeliveryFailed(HRESULT, const PreviewItem&) override {}
  void OfferToPreview(IMediaSample* sample);
  // *held: a new reference to sample, or a copy of it in the preview's pool. False when neither.
  bool HoldForPreview(IMediaSample* sample, ComPtr<IMediaSample>* held);

  DeliveryQueue<PreviewItem> previewQueue_{*this};
  std::atomic<std::uint64_t> previewDropped_{0};
  // The upstream pool whose samples go to the preview by reference; null to copy. Set while
  // connecting (stopped), read by Receive.
  ComPtr<IMemAllocator> sharedPool_;
};

// The class factory of CLSID_SmartTee: a new filter answering riid into *ppv.
// E_POINTER; E_OUTOFMEMORY; E_NOINTERFACE (with *ppv null).
HRESULT CreateSmartTee(REFIID riid, void** ppv);

}  // namespace ombrix::media
