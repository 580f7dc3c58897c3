#include "media/filter_base/output_pin.h"

#include <algorithm>
#include <cstring>

#include "media/filter_base/base_filter.h"
#include "media/filter_base/mem_allocator.h"

namespace ombrix::media {

OutputPin::OutputPin(BaseFilter& filter, std::u16string name, OutputPinOptions options)
    : BasePin(filter, PINDIR_OUTPUT, std::move(name)), options_(options) {}

void* OutputPin::FindInterface(REFIID riid) {
  if (riid == IID_IKsPropertySet) return static_cast<IKsPropertySet*>(this);
  if (riid == IID_IAMStreamControl && StreamControlled()) return static_cast<IAMStreamControl*>(this);
  return BasePin::FindInterface(riid);
}

// Connection.

HRESULT OutputPin::Connect(IPin* receivePin, const AM_MEDIA_TYPE* mt) {
  if (!receivePin) return E_POINTER;
  if (IsConnected()) return VFW_E_ALREADY_CONNECTED;
  if (!Filter().IsStopped()) return VFW_E_NOT_STOPPED;
  PIN_DIRECTION direction = PINDIR_OUTPUT;
  if (FAILED(receivePin->QueryDirection(&direction)) || direction != PINDIR_INPUT) return VFW_E_INVALID_DIRECTION;
  if (mt && IsFullySpecified(*mt)) return TryConnection(receivePin, *mt);

  MediaType preferred = PreferredType();
  if (preferred.IsSet() && (!mt || MatchesPartialType(preferred.Get(), *mt)) &&
      SUCCEEDED(TryConnection(receivePin, preferred.Get())))
    return S_OK;
  ComPtr<IEnumMediaTypes> own;
  if (SUCCEEDED(EnumMediaTypes(own.Put())) && SUCCEEDED(TryTypesOf(own.Get(), receivePin, mt))) return S_OK;
  ComPtr<IEnumMediaTypes> theirs;
  if (SUCCEEDED(receivePin->EnumMediaTypes(theirs.Put())) && theirs &&
      SUCCEEDED(TryTypesOf(theirs.Get(), receivePin, mt)))
    return S_OK;
  return VFW_E_NO_ACCEPTABLE_TYPES;
}

HRESULT OutputPin::TryTypesOf(IEnumMediaTypes* types, IPin* receivePin, const AM_MEDIA_TYPE* pattern) {
  AM_MEDIA_TYPE* raw = nullptr;
  while (types->Next(1, &raw, nullptr) == S_OK) {
    MediaTypeRecord candidate(raw);
    if (pattern && !MatchesPartialType(*candidate, *pattern)) continue;
    if (SUCCEEDED(TryConnection(receivePin, *candidate))) return S_OK;
  }
  return VFW_E_NO_ACCEPTABLE_TYPES;
}

HRESULT OutputPin::TryConnection(IPin* receivePin, const AM_MEDIA_TYPE& mt) {
  HRESULT hr = CheckMediaType(mt);
  if (hr != S_OK) return FAILED(hr) ? hr : VFW_E_TYPE_NOT_ACCEPTED;
  hr = SetConnection(receivePin, mt);
  if (FAILED(hr)) return hr;
  hr = receivePin->ReceiveConnection(this, &mt);
  if (FAILED(hr)) {
    ClearConnection();
    return hr;
  }
  hr = CompleteConnect(receivePin);
  if (FAILED(hr)) {
    receivePin->Disconnect();
    ClearConnection();
    return hr;
  }
  return S_OK;
}

HRESULT OutputPin::CompleteConnect(IPin* peer) {
  ComPtr<IMemInputPin> input;
  HRESULT hr = peer->QueryInterface(IID_IMemInputPin, input.PutVoid());
  if (FAILED(hr)) return hr;
  ComPtr<IMemAllocator> allocator;
  hr = DecideAllocator(input.Get(), &allocator);
  if (FAILED(hr)) return hr;
  std::lock_guard lock(transport_mutex_);
  allocator_ = std::move(allocator);
  input_ = std::move(input);
  return S_OK;
}

HRESULT SizeBuffersForType(const AM_MEDIA_TYPE& mt, ALLOCATOR_PROPERTIES& props) {
  LONG size = static_cast<LONG>(mt.lSampleSize);
  if (mt.formattype == FORMAT_VideoInfo && mt.pbFormat && mt.cbFormat >= sizeof(VIDEOINFOHEADER)) {
    const auto* video = reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat);
    size = std::max(size, static_cast<LONG>(video->bmiHeader.biSizeImage));
  }
  props.cBuffers = std::max<LONG>(props.cBuffers, 1);
  props.cbBuffer = std::max(props.cbBuffer, size);
  props.cbAlign = std::max<LONG>(props.cbAlign, 1);
  return props.cbBuffer > 0 ? S_OK : VFW_E_SIZENOTSET;
}

HRESULT OutputPin::DecideBufferSize(ALLOCATOR_PROPERTIES& props) {
  return SizeBuffersForType(ConnectionType().Get(), props);
}

// The input pin's own allocator when it takes our properties, else one of ours.
HRESULT OutputPin::DecideAllocator(IMemInputPin* input, ComPtr<IMemAllocator>* chosen) {
  ALLOCATOR_PROPERTIES props{};
  if (FAILED(input->GetAllocatorRequirements(&props))) props = ALLOCATOR_PROPERTIES{};
  HRESULT hr = DecideBufferSize(props);
  if (FAILED(hr)) return hr;

  ComPtr<IMemAllocator> theirs;
  ALLOCATOR_PROPERTIES actual{};
  if (SUCCEEDED(input->GetAllocator(theirs.Put())) && theirs &&
      SUCCEEDED(theirs->SetProperties(&props, &actual)) && actual.cBuffers >= props.cBuffers &&
      actual.cbBuffer >= props.cbBuffer && SUCCEEDED(input->NotifyAllocator(theirs.Get(), FALSE))) {
    *chosen = std::move(theirs);
    return S_OK;
  }
  ComPtr<MemAllocator> ours = com::MakeComObject<MemAllocator>();
  if (!ours) return E_OUTOFMEMORY;
  hr = ours->SetProperties(&props, &actual);
  if (SUCCEEDED(hr)) hr = input->NotifyAllocator(ours.Get(), FALSE);
  if (FAILED(hr)) return hr;
  *chosen = ComPtr<IMemAllocator>(ours.Get());
  return S_OK;
}

void OutputPin::BreakConnect() {
  ComPtr<IMemAllocator> allocator;
  ComPtr<IMemInputPin> input;
  {
    std::lock_guard lock(transport_mutex_);
    allocator = std::move(allocator_);
    input = std::move(input_);
  }
  if (allocator) allocator->Decommit();
}

HRESULT OutputPin::SetPreferredType(const AM_MEDIA_TYPE& mt) {
  MediaType copy;
  HRESULT hr = copy.Set(mt);
  if (FAILED(hr)) return hr;
  std::lock_guard lock(transport_mutex_);
  std::swap(preferred_, copy);
  return S_OK;  // the old type goes with copy, outside the lock
}

void OutputPin::ClearPreferredType() {
  MediaType old;
  std::lock_guard lock(transport_mutex_);
  std::swap(preferred_, old);
}

MediaType OutputPin::PreferredType() const {
  std::lock_guard lock(transport_mutex_);
  MediaType copy;
  if (preferred_.IsSet()) copy.Set(preferred_.Get());
  return copy;
}

// States.

HRESULT OutputPin::Active() {
  ComPtr<IMemAllocator> allocator;
  {
    std::lock_guard lock(transport_mutex_);
    allocator = allocator_;
  }
  return allocator ? allocator->Commit() : S_OK;
}

void OutputPin::RunningChanged(bool running) {
  if (!StreamControlled()) return;
  std::optional<StreamControlEvent> owed;
  {
    std::lock_guard lock(stream_mutex_);
    owed = stream_.SetRunning(running);
  }
  SendStreamControlEvent(owed);
}

void OutputPin::Inactive() {
  ComPtr<IMemAllocator> allocator;
  {
    std::lock_guard lock(transport_mutex_);
    allocator = allocator_;
  }
  // Wakes a streaming thread waiting in GetDeliveryBuffer.
  if (allocator) allocator->Decommit();
}

// Delivery.

HRESULT OutputPin::GetDeliveryBuffer(ComPtr<IMediaSample>* sample, DWORD flags) {
  if (!sample) return E_POINTER;
  sample->Reset();
  ComPtr<IMemAllocator> allocator;
  {
    std::lock_guard lock(transport_mutex_);
    allocator = allocator_;
  }
  if (!allocator) return VFW_E_NOT_CONNECTED;
  return allocator->GetBuffer(sample->Put(), nullptr, nullptr, flags);
}

ComPtr<IMemInputPin> OutputPin::PeerInput() const {
  std::lock_guard lock(transport_mutex_);
  return input_;
}

HRESULT OutputPin::Deliver(IMediaSample* sample) {
  if (!sample) return E_POINTER;
  ComPtr<IMemInputPin> input = PeerInput();
  if (!input) return VFW_E_NOT_CONNECTED;
  if (!PassesStreamControl(sample)) return VFW_S_STREAM_OFF;
  return input->Receive(sample);
}

HRESULT OutputPin::DeliverPassed(IMediaSample* sample) {
  if (!sample) return E_POINTER;
  ComPtr<IMemInputPin> input = PeerInput();
  return input ? input->Receive(sample) : VFW_E_NOT_CONNECTED;
}

// Nothing flows after the end of the stream, so stream control confirms stops at once from here.
HRESULT OutputPin::DeliverEndOfStream() {
  if (StreamControlled()) {
    std::optional<StreamControlEvent> owed;
    {
      std::lock_guard lock(stream_mutex_);
      owed = stream_.EndFlow();
    }
    SendStreamControlEvent(owed);
  }
  ComPtr<IPin> peer = ConnectedPin();
  return peer ? peer->EndOfStream() : VFW_E_NOT_CONNECTED;
}

HRESULT OutputPin::DeliverBeginFlush() {
  ComPtr<IPin> peer = ConnectedPin();
  return peer ? peer->BeginFlush() : VFW_E_NOT_CONNECTED;
}

HRESULT OutputPin::DeliverEndFlush() {
  ComPtr<IPin> peer = ConnectedPin();
  return peer ? peer->EndFlush() : VFW_E_NOT_CONNECTED;
}

HRESULT OutputPin::DeliverNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  ComPtr<IPin> peer = ConnectedPin();
  return peer ? peer->NewSegment(start, stop, rate) : VFW_E_NOT_CONNECTED;
}

// Stream control.

bool OutputPin::PassesStreamControl(IMediaSample* sample) {
  if (!StreamControlled()) return true;
  REFERENCE_TIME start = 0;
  REFERENCE_TIME stop = 0;
  if (FAILED(sample->GetTime(&start, &stop))) Filter().StreamTime(&start);
  StreamControlState::Decision decision;
  {
    std::lock_guard lock(stream_mutex_);
    decision = stream_.Check(start);
  }
  for (const StreamControlEvent& event : decision.events) SendStreamControlEvent(event);
  // Set, never cleared: a discontinuity from upstream passes on as it came.
  if (decision.reopens) sample->SetDiscontinuity(TRUE);
  return decision.flows;
}

void OutputPin::SendStreamControlEvent(const std::optional<StreamControlEvent>& event) {
  if (event) Filter().NotifyPinEvent(event->code, this, static_cast<LONG_PTR>(event->cookie));
}

HRESULT OutputPin::StartAt(const REFERENCE_TIME* start, DWORD cookie) {
  std::lock_guard lock(stream_mutex_);
  stream_.StartAt(start, cookie);
  return S_OK;
}

HRESULT OutputPin::StopAt(const REFERENCE_TIME* stop, BOOL sendExtra, DWORD cookie) {
  std::optional<StreamControlEvent> owed;
  {
    std::lock_guard lock(stream_mutex_);
    owed = stream_.StopAt(stop, sendExtra, cookie);
  }
  SendStreamControlEvent(owed);
  return S_OK;
}

HRESULT OutputPin::GetInfo(AM_STREAM_INFO* info) {
  if (!info) return E_POINTER;
  std::lock_guard lock(stream_mutex_);
  stream_.GetInfo(info);
  return S_OK;
}

// Pin category.

HRESULT OutputPin::Set(REFGUID propertySet, DWORD, LPVOID, DWORD, LPVOID, DWORD) {
  return propertySet == AMPROPSETID_Pin ? E_PROP_ID_UNSUPPORTED : E_PROP_SET_UNSUPPORTED;
}

HRESULT OutputPin::Get(REFGUID propertySet, DWORD id, LPVOID, DWORD, LPVOID data, DWORD dataBytes,
                       DWORD* returnedBytes) {
  DWORD support = 0;
  HRESULT hr = QuerySupported(propertySet, id, &support);
  if (FAILED(hr)) return hr;
  if (!data) return E_POINTER;
  if (dataBytes < sizeof(GUID)) return E_UNEXPECTED;
  std::memcpy(data, &options_.category, sizeof(GUID));
  if (returnedBytes) *returnedBytes = sizeof(GUID);
  return S_OK;
}

HRESULT OutputPin::QuerySupported(REFGUID propertySet, DWORD id, DWORD* support) {
  if (propertySet != AMPROPSETID_Pin) return E_PROP_SET_UNSUPPORTED;
  if (id != AMPROPERTY_PIN_CATEGORY || options_.category == GUID_NULL) return E_PROP_ID_UNSUPPORTED;
  if (support) *support = KSPROPERTY_SUPPORT_GET;
  return S_OK;
}

}  // namespace ombrix::media
