#include "media/filter_base/mem_allocator.h"

#include <algorithm>
#include <new>

namespace ombrix::media {

std::span<const com::InterfaceEntry> MemAllocator::InterfaceTable() {
  static constexpr com::InterfaceEntry kTable[] = {Entry<IMemAllocator>(IID_IMemAllocator)};
  return kTable;
}

MemAllocator::~MemAllocator() = default;

HRESULT MemAllocator::SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) {
  if (!request || !actual) return E_POINTER;
  ALLOCATOR_PROPERTIES wanted = *request;
  if (wanted.cbAlign == 0) wanted.cbAlign = 1;
  if (wanted.cBuffers < 1 || wanted.cbBuffer < 1 || wanted.cbPrefix < 0) return E_INVALIDARG;
  if (wanted.cbAlign < 0 || (wanted.cbAlign & (wanted.cbAlign - 1)) != 0) return VFW_E_BADALIGN;
  std::lock_guard lock(mutex_);
  if (committed_) return VFW_E_ALREADY_COMMITTED;
  if (OutstandingLocked() != 0) return VFW_E_BUFFERS_OUTSTANDING;
  pool_.clear();
  free_.clear();
  props_ = wanted;
  props_set_ = true;
  *actual = props_;
  return S_OK;
}

HRESULT MemAllocator::GetProperties(ALLOCATOR_PROPERTIES* props) {
  if (!props) return E_POINTER;
  std::lock_guard lock(mutex_);
  *props = props_;
  return S_OK;
}

HRESULT MemAllocator::Commit() {
  std::lock_guard lock(mutex_);
  if (!props_set_) return VFW_E_SIZENOTSET;
  if (committed_) return S_OK;
  if (pool_.empty()) {
    HRESULT hr = AllocatePoolLocked();
    if (FAILED(hr)) return hr;
  }
  committed_ = true;
  return S_OK;
}

HRESULT MemAllocator::AllocatePoolLocked() {
  const size_t bytes = static_cast<size_t>(props_.cbPrefix) + props_.cbBuffer + props_.cbAlign - 1;
  std::vector<Slot> pool;
  for (LONG i = 0; i < props_.cBuffers; ++i) {
    Slot slot;
    slot.memory.reset(new (std::nothrow) BYTE[bytes]);
    if (!slot.memory) return E_OUTOFMEMORY;
    auto address = reinterpret_cast<uintptr_t>(slot.memory.get()) + props_.cbPrefix;
    address = (address + props_.cbAlign - 1) & ~static_cast<uintptr_t>(props_.cbAlign - 1);
    slot.sample.reset(new (std::nothrow) MediaSample(reinterpret_cast<BYTE*>(address), props_.cbBuffer));
    if (!slot.sample) return E_OUTOFMEMORY;
    pool.push_back(std::move(slot));
  }
  pool_ = std::move(pool);
  for (Slot& slot : pool_) free_.push_back(slot.sample.get());
  return S_OK;
}

HRESULT MemAllocator::Decommit() {
  {
    std::lock_guard lock(mutex_);
    if (!committed_) return S_OK;
    committed_ = false;
    FreePoolIfIdleLocked();
  }
  sample_returned_.notify_all();
  return S_OK;
}

void MemAllocator::FreePoolIfIdleLocked() {
  if (committed_ || OutstandingLocked() != 0) return;
  free_.clear();
  pool_.clear();
}

HRESULT MemAllocator::GetBuffer(IMediaSample** sample, REFERENCE_TIME*, REFERENCE_TIME*, DWORD flags) {
  if (!sample) return E_POINTER;
  *sample = nullptr;
  std::unique_lock lock(mutex_);
  while (committed_ && free_.empty()) {
    if (flags & AM_GBF_NOWAIT) return VFW_E_TIMEOUT;
    sample_returned_.wait(lock);
  }
  if (!committed_) return VFW_E_NOT_COMMITTED;
  MediaSample* out = free_.back();
  free_.pop_back();
  out->HandOut(this);
  *sample = out;
  return S_OK;
}

HRESULT MemAllocator::ReleaseBuffer(IMediaSample* sample) {
  {
    std::lock_guard lock(mutex_);
    auto mine = std::find_if(pool_.begin(), pool_.end(),
                             [sample](const Slot& slot) { return slot.sample.get() == sample; });
    if (mine == pool_.end()) return E_INVALIDARG;
    if (std::find(free_.begin(), free_.end(), sample) != free_.end()) return E_UNEXPECTED;
    free_.push_back(mine->sample.get());
    FreePoolIfIdleLocked();
  }
  sample_returned_.notify_one();
  return S_OK;
}

size_t MemAllocator::OutstandingCount() const {
  std::lock_guard lock(mutex_);
  return OutstandingLocked();
}

}  // namespace ombrix::media
