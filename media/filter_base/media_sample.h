// MediaSample: one buffer of a MemAllocator's pool, with the times and flags that travel with it.
//
// Lifetime: made and destroyed by its allocator, never by Release. GetBuffer hands a sample out
// with one reference; while out it holds a reference on its allocator, and its last Release hands
// it back to the pool (IMemAllocator::ReleaseBuffer), after which it must not be touched.
// Threads: AddRef and Release from any thread; the other methods are used by whoever holds the
// sample, one thread at a time (as it travels down the graph).
#pragma once

#include <atomic>

#include "media/base/samples.h"
#include "media/filter_base/media_type.h"
#include "platform/com/com_ptr.h"

namespace ombrix::media {

class MediaSample final : public IMediaSample {
 public:
  // buffer (size bytes) belongs to the allocator and outlives the sample.
  MediaSample(BYTE* buffer, LONG size) : buffer_(buffer), size_(size) {}
  MediaSample(const MediaSample&) = delete;
  MediaSample& operator=(const MediaSample&) = delete;
  ~MediaSample() = default;

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT GetPointer(BYTE** buffer) override;
  LONG GetSize() override { return size_; }
  HRESULT GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) override;
  HRESULT SetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) override;
  HRESULT IsSyncPoint() override { return sync_point_ ? S_OK : S_FALSE; }
  HRESULT SetSyncPoint(BOOL sync) override;
  HRESULT IsPreroll() override { return preroll_ ? S_OK : S_FALSE; }
  HRESULT SetPreroll(BOOL preroll) override;
  LONG GetActualDataLength() override { return actual_length_; }
  HRESULT SetActualDataLength(LONG length) override;
  HRESULT GetMediaType(AM_MEDIA_TYPE** mt) override;
  HRESULT SetMediaType(AM_MEDIA_TYPE* mt) override;
  HRESULT IsDiscontinuity() override { return discontinuity_ ? S_OK : S_FALSE; }
  HRESULT SetDiscontinuity(BOOL discontinuity) override;
  HRESULT GetMediaTime(LONGLONG* start, LONGLONG* end) override;
  HRESULT SetMediaTime(LONGLONG* start, LONGLONG* end) override;

  // For the allocator only (under its lock): the sample goes out with one reference, holding
  // `pool`. Its properties were cleared when it last came back.
  void HandOut(IMemAllocator* pool);
  // The pool the sample is out of; only its holder asks, while it holds it.
  const IMemAllocator* Pool() const { return pool_.Get(); }

 private:
  void ClearProperties();

  BYTE* const buffer_;
  const LONG size_;
  std::atomic<ULONG> refs_{0};
  ComPtr<IMemAllocator> pool_;  // set while the sample is out

  LONG actual_length_ = 0;
  bool has_start_ = false;
  bool has_stop_ = false;
  REFERENCE_TIME start_ = 0;
  REFERENCE_TIME stop_ = 0;
  bool has_media_time_ = false;
  LONGLONG media_start_ = 0;
  LONGLONG media_stop_ = 0;
  bool sync_point_ = false;
  bool preroll_ = false;
  bool discontinuity_ = false;
  MediaType media_type_;
};

// Whether sample is out of allocator's pool, for a filter that passes samples on by reference
// only when it knows whose buffers it holds. False for any other kind of sample.
bool IsSampleOf(IMediaSample* sample, const IMemAllocator* allocator);

}  // namespace ombrix::media
