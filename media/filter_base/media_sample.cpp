/*
 * Carries a pool buffer through repeated trips down the graph. HandOut starts a trip with one
 * reference and a hold on the pool; the last Release clears the properties and gives the sample
 * back, ready for the next HandOut. In between, the setters record times, flags and an optional
 * media type, with separate has_ flags marking which times are valid.
 */
#include "media/filter_base/media_sample.h"

#include <utility>

namespace ombrix::media {

HRESULT MediaSample::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IMediaSample) {
    *ppv = static_cast<IMediaSample*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG MediaSample::AddRef() { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }

ULONG MediaSample::Release() {
  // fetch_sub returns the count before the subtraction, hence the - 1. Acquire-release ordering
  // lets the thread that reaches zero see what other holders wrote before it clears the
  // properties.
  ULONG left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) {
    // Cleared here rather than under the allocator's lock: the media type may hold a reference.
    ClearProperties();
    // The pool may go (and take this sample with it) as soon as the sample is back.
    ComPtr<IMemAllocator> pool = std::move(pool_);
    if (pool) pool->ReleaseBuffer(this);
  }
  // left is a local, so returning it reads nothing from a sample the pool may already have
  // destroyed or handed out again.
  return left;
}

void MediaSample::HandOut(IMemAllocator* pool) {
  pool_ = pool;
  refs_.store(1, std::memory_order_relaxed);
}

void MediaSample::ClearProperties() {
  actual_length_ = 0;
  has_start_ = has_stop_ = has_media_time_ = false;
  start_ = stop_ = media_start_ = media_stop_ = 0;
  sync_point_ = preroll_ = discontinuity_ = false;
  media_type_.Clear();
}

HRESULT MediaSample::GetPointer(BYTE** buffer) {
  if (!buffer) return E_POINTER;
  *buffer = buffer_;
  return S_OK;
}

HRESULT MediaSample::GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) {
  if (!start || !end) return E_POINTER;
  if (!has_start_) return VFW_E_SAMPLE_TIME_NOT_SET;
  *start = start_;
  // A start of 100 without a stop gives 100 and 101. VFW_S_NO_STOP_TIME is a success code, so
  // callers that test only for failure still get a usable range.
  if (!has_stop_) {
    *end = start_ + 1;
    return VFW_S_NO_STOP_TIME;
  }
  *end = stop_;
  return S_OK;
}

HRESULT MediaSample::SetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) {
  has_start_ = start != nullptr;
  // A stop counts only together with a start; a null start clears both times, whatever end points
  // to.
  has_stop_ = has_start_ && end != nullptr;
  start_ = has_start_ ? *start : 0;
  stop_ = has_stop_ ? *end : 0;
  return S_OK;
}

HRESULT MediaSample::SetSyncPoint(BOOL sync) {
  sync_point_ = sync != FALSE;
  return S_OK;
}

HRESULT MediaSample::SetPreroll(BOOL preroll) {
  preroll_ = preroll != FALSE;
  return S_OK;
}

HRESULT MediaSample::SetActualDataLength(LONG length) {
  // With a buffer of 4096 bytes, 0 to 4096 are accepted; 4097 or -1 is refused and the earlier
  // length stays.
  if (length < 0 || length > size_) return VFW_E_BUFFER_OVERFLOW;
  actual_length_ = length;
  return S_OK;
}

HRESULT MediaSample::GetMediaType(AM_MEDIA_TYPE** mt) {
  if (!mt) return E_POINTER;
  *mt = nullptr;
  if (!media_type_.IsSet()) return S_FALSE;
  *mt = media_type_.CreateCopy();
  return *mt ? S_OK : E_OUTOFMEMORY;
}

HRESULT MediaSample::SetMediaType(AM_MEDIA_TYPE* mt) {
  if (!mt) {
    media_type_.Clear();
    return S_OK;
  }
  return media_type_.Set(*mt);
}

HRESULT MediaSample::SetDiscontinuity(BOOL discontinuity) {
  discontinuity_ = discontinuity != FALSE;
  return S_OK;
}

HRESULT MediaSample::GetMediaTime(LONGLONG* start, LONGLONG* end) {
  if (!start || !end) return E_POINTER;
  if (!has_media_time_) return VFW_E_MEDIA_TIME_NOT_SET;
  *start = media_start_;
  *end = media_stop_;
  return S_OK;
}

HRESULT MediaSample::SetMediaTime(LONGLONG* start, LONGLONG* end) {
  has_media_time_ = start != nullptr;
  media_start_ = start ? *start : 0;
  // Here a missing end is filled in when it is set: start 7 is stored as 7 to 8, and GetMediaTime
  // does not report the difference.
  media_stop_ = start ? (end ? *end : *start + 1) : 0;
  return S_OK;
}

bool IsSampleOf(IMediaSample* sample, const IMemAllocator* allocator) {
  // The cast gives null for a null sample or another implementation, so Pool is asked only of a
  // MediaSample.
  const auto* ours = dynamic_cast<const MediaSample*>(sample);
  return ours && allocator && ours->Pool() == allocator;
}

}  // namespace ombrix::media
