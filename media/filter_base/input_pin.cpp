/*
 * Accepts a connection, then gates the stream with two atomic flags before handing it to the
 * subclass hooks. Active and Inactive switch active_, BeginFlush and EndFlush switch flushing_,
 * and Receive and EndOfStream test both. The allocators have their own lock: GetAllocator offers
 * this pin's allocator, NotifyAllocator records the chosen one, and BreakConnect forgets it.
 */
#include "media/filter_base/input_pin.h"

#include "media/filter_base/base_filter.h"
#include "media/filter_base/mem_allocator.h"

namespace ombrix::media {

InputPin::InputPin(BaseFilter& filter, std::u16string name) : BasePin(filter, PINDIR_INPUT, std::move(name)) {}

void* InputPin::FindInterface(REFIID riid) {
  // The two interface bases lie at different addresses, so the cast must come before the
  // conversion to void*. IUnknown is left to BasePin, which gives one identity pointer for the
  // pin.
  if (riid == IID_IMemInputPin) return static_cast<IMemInputPin*>(this);
  return BasePin::FindInterface(riid);
}

HRESULT InputPin::ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* mt) {
  if (!connector || !mt) return E_POINTER;
  if (IsConnected()) return VFW_E_ALREADY_CONNECTED;
  if (!Filter().IsStopped()) return VFW_E_NOT_STOPPED;
  PIN_DIRECTION direction = PINDIR_INPUT;
  if (FAILED(connector->QueryDirection(&direction)) || direction != PINDIR_OUTPUT) return VFW_E_INVALID_DIRECTION;
  if (CheckMediaType(*mt) != S_OK) return VFW_E_TYPE_NOT_ACCEPTED;
  HRESULT hr = SetConnection(connector, *mt);
  if (FAILED(hr)) return hr;
  hr = CompleteConnect(connector);
  // This also runs BreakConnect, so an allocator agreed during the failed attempt is dropped along
  // with the peer and type.
  if (FAILED(hr)) ClearConnection();
  return hr;
}

void InputPin::BreakConnect() {
  // Declared before the lock and so destroyed after it: the allocator's Release runs with the lock
  // free. own_allocator_ stays for the next connection.
  ComPtr<IMemAllocator> agreed;
  std::lock_guard lock(allocator_mutex_);
  std::swap(agreed, agreed_allocator_);
}

HRESULT InputPin::GetAllocator(IMemAllocator** allocator) {
  if (!allocator) return E_POINTER;
  std::lock_guard lock(allocator_mutex_);
  if (!own_allocator_) {
    ComPtr<MemAllocator> made = com::MakeComObject<MemAllocator>();
    if (!made) return E_OUTOFMEMORY;
    own_allocator_ = ComPtr<IMemAllocator>(made.Get());
  }
  return own_allocator_.CopyTo(allocator);
}

HRESULT InputPin::NotifyAllocator(IMemAllocator* allocator, BOOL) {
  if (!allocator) return E_POINTER;
  ComPtr<IMemAllocator> old(allocator);
  std::lock_guard lock(allocator_mutex_);
  std::swap(old, agreed_allocator_);
  return S_OK;
}

HRESULT InputPin::GetAllocatorRequirements(ALLOCATOR_PROPERTIES* props) {
  if (!props) return E_POINTER;
  return AllocatorRequirements(props);
}

ComPtr<IMemAllocator> InputPin::Allocator() const {
  std::lock_guard lock(allocator_mutex_);
  return agreed_allocator_;
}

HRESULT InputPin::Receive(IMediaSample* sample) {
  if (!sample) return E_POINTER;
  if (!active_.load()) return VFW_E_WRONG_STATE;
  if (flushing_.load()) return S_FALSE;
  return OnReceive(sample);
}

HRESULT InputPin::ReceiveMultiple(IMediaSample** samples, LONG count, LONG* processed) {
  if (!samples || !processed) return E_POINTER;
  *processed = 0;
  HRESULT hr = S_OK;
  // Stops at the first result other than S_OK and does not count that sample. With three samples
  // and S_FALSE on the second, *processed is 1 and S_FALSE is returned.
  while (*processed < count) {
    hr = Receive(samples[*processed]);
    if (hr != S_OK) break;
    ++*processed;
  }
  return hr;
}

HRESULT InputPin::EndOfStream() {
  if (!active_.load()) return VFW_E_WRONG_STATE;
  return flushing_.load() ? S_FALSE : OnEndOfStream();
}

HRESULT InputPin::BeginFlush() {
  flushing_.store(true);
  return OnBeginFlush();
}

HRESULT InputPin::EndFlush() {
  flushing_.store(false);
  return OnEndFlush();
}

HRESULT InputPin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  return OnNewSegment(start, stop, rate);
}

HRESULT InputPin::Active() {
  active_.store(true);
  return S_OK;
}

void InputPin::Inactive() {
  active_.store(false);
  // A flush still open when the filter stops must not make the pin refuse samples after the next
  // Active.
  flushing_.store(false);
}

}  // namespace ombrix::media
