// MemAllocator: a fixed pool of MediaSamples in memory, the allocator output and input pins agree on.
//
// States: properties unset -> set (SetProperties) -> committed (Commit: the pool exists and
// GetBuffer hands samples out) -> decommitted (Decommit: GetBuffer fails at once and wakes every
// waiter with VFW_E_NOT_COMMITTED; the pool is freed once every sample is back). A decommitted
// allocator can be committed again.
// Lifetime: a reference-counted object; each sample that is out holds a reference, so the
// allocator outlives its samples.
// Threads: every method from any thread. One lock guards the whole state; GetBuffer waits on it
// without holding it, and nothing is called out while it is held.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "media/filter_base/media_sample.h"
#include "platform/com/com_object.h"

namespace ombrix::media {

class MemAllocator final : public com::ComObject<MemAllocator, IMemAllocator> {
 public:
  static std::span<const com::InterfaceEntry> InterfaceTable();

  MemAllocator() = default;
  ~MemAllocator() override;

  // E_POINTER; VFW_E_ALREADY_COMMITTED; VFW_E_BUFFERS_OUTSTANDING; E_INVALIDARG for a count or size
  // below 1; VFW_E_BADALIGN for an alignment that is not a power of two (0 means 1).
  HRESULT SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) override;
  HRESULT GetProperties(ALLOCATOR_PROPERTIES* props) override;
  // VFW_E_SIZENOTSET before SetProperties; E_OUTOFMEMORY leaves the allocator decommitted and empty.
  HRESULT Commit() override;
  HRESULT Decommit() override;
  HRESULT GetBuffer(IMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* end, DWORD flags) override;
  // E_INVALIDARG for a sample of another pool; E_UNEXPECTED for one already back.
  HRESULT ReleaseBuffer(IMediaSample* sample) override;

  // Samples handed out and not yet back.
  size_t OutstandingCount() const;

 private:
  struct Slot {
    std::unique_ptr<BYTE[]> memory;
    std::unique_ptr<MediaSample> sample;
  };

  HRESULT AllocatePoolLocked();
  void FreePoolIfIdleLocked();
  size_t OutstandingLocked() const { return pool_.size() - free_.size(); }

  mutable std::mutex mutex_;
  std::condition_variable sample_returned_;
  ALLOCATOR_PROPERTIES props_{};
  bool props_set_ = false;
  bool committed_ = false;
  std::vector<Slot> pool_;
  std::vector<MediaSample*> free_;
};

}  // namespace ombrix::media
