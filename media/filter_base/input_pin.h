// InputPin: the receiving side of a connection: takes the connection (ReceiveConnection), offers
// an allocator, and hands each sample and stream notification to its hooks.
//
// A subclass overrides CheckMediaType and Receive (and the notification hooks it needs). Receive
// refuses samples while the filter is stopped (VFW_E_WRONG_STATE) and between BeginFlush and
// EndFlush (S_FALSE), so hooks see samples only while the filter is paused or running.
// Lifetime: owned by its filter. Threads: samples and notifications come on the upstream
// streaming thread; the rest from any thread. The allocator lock guards the allocators only.
#pragma once

#include <atomic>
#include <mutex>

#include "media/filter_base/base_pin.h"
#include "media/base/samples.h"

namespace ombrix::media {

class InputPin : public BasePin, public IMemInputPin {
 public:
  InputPin(BaseFilter& filter, std::u16string name);

  HRESULT QueryInterface(REFIID riid, void** ppv) override { return BasePin::QueryInterface(riid, ppv); }
  ULONG AddRef() override { return BasePin::AddRef(); }
  ULONG Release() override { return BasePin::Release(); }

  // E_POINTER; VFW_E_ALREADY_CONNECTED; VFW_E_NOT_STOPPED; VFW_E_INVALID_DIRECTION;
  // VFW_E_TYPE_NOT_ACCEPTED when CheckMediaType refuses; a failure of CompleteConnect.
  HRESULT ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* mt) override;
  HRESULT EndOfStream() override;
  HRESULT BeginFlush() override;
  HRESULT EndFlush() override;
  HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

  // This pin's own MemAllocator, made on first use.
  HRESULT GetAllocator(IMemAllocator** allocator) override;
  HRESULT NotifyAllocator(IMemAllocator* allocator, BOOL readOnly) override;
  HRESULT GetAllocatorRequirements(ALLOCATOR_PROPERTIES* props) override;
  HRESULT Receive(IMediaSample* sample) override;
  HRESULT ReceiveMultiple(IMediaSample** samples, LONG count, LONG* processed) override;
  HRESULT ReceiveCanBlock() override { return S_OK; }

  // The allocator the upstream pin chose (NotifyAllocator), or empty.
  ComPtr<IMemAllocator> Allocator() const;
  bool IsFlushing() const { return flushing_.load(); }

  HRESULT Active() override;
  void Inactive() override;

 protected:
  void* FindInterface(REFIID riid) override;
  void BreakConnect() override;

  // One sample, on the upstream streaming thread; the result goes back to the sender.
  virtual HRESULT OnReceive(IMediaSample* sample) = 0;
  virtual HRESULT OnEndOfStream() { return S_OK; }
  virtual HRESULT OnBeginFlush() { return S_OK; }
  virtual HRESULT OnEndFlush() { return S_OK; }
  virtual HRESULT OnNewSegment(REFERENCE_TIME, REFERENCE_TIME, double) { return S_OK; }
  // What this pin needs of the allocator; E_NOTIMPL (the default) for nothing in particular.
  virtual HRESULT AllocatorRequirements(ALLOCATOR_PROPERTIES* /*props*/) { return E_NOTIMPL; }

 private:
  mutable std::mutex allocator_mutex_;
  ComPtr<IMemAllocator> own_allocator_;    // guarded by allocator_mutex_
  ComPtr<IMemAllocator> agreed_allocator_;  // guarded by allocator_mutex_
  std::atomic<bool> active_{false};
  std::atomic<bool> flushing_{false};
};

}  // namespace ombrix::media
