/*
 * Implements the part of a pin that does not depend on its direction: reference counts passed to
 * the filter, the connection record and the IPin queries. SetConnection and ClearConnection change
 * the peer and its type together under the pin lock, and the readers copy them out under the same
 * lock. Connection and stream calls that belong to one direction answer E_UNEXPECTED here until a
 * subclass overrides them.
 */
#include "media/filter_base/base_pin.h"

#include <algorithm>

#include "media/filter_base/base_filter.h"
#include "media/filter_base/media_type_enumerator.h"
#include "platform/com/task_allocator.h"

namespace ombrix::media {

BasePin::BasePin(BaseFilter& filter, PIN_DIRECTION direction, std::u16string name)
    : filter_(filter), direction_(direction), name_(std::move(name)) {}

BasePin::~BasePin() = default;

// Returns a bare pointer without a reference; QueryInterface adds it. The cast selects the IPin
// base before the pointer becomes void*, because the caller will use that address as an IPin.
void* BasePin::FindInterface(REFIID riid) {
  if (riid == IID_IUnknown || riid == IID_IPin) return static_cast<IPin*>(this);
  return nullptr;
}

HRESULT BasePin::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = FindInterface(riid);
  if (!*ppv) return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

ULONG BasePin::AddRef() { return filter_.AddRef(); }
ULONG BasePin::Release() { return filter_.Release(); }

HRESULT BasePin::Connect(IPin*, const AM_MEDIA_TYPE*) { return E_UNEXPECTED; }
HRESULT BasePin::ReceiveConnection(IPin*, const AM_MEDIA_TYPE*) { return E_UNEXPECTED; }

HRESULT BasePin::Disconnect() {
  if (!filter_.IsStopped()) return VFW_E_NOT_STOPPED;
  return ClearConnection() ? S_OK : S_FALSE;
}

HRESULT BasePin::SetConnection(IPin* peer, const AM_MEDIA_TYPE& mt) {
  std::lock_guard lock(mutex_);
  // The type goes first because it is the step that can fail: peer_ is then left as it was, so an
  // unconnected pin stays unconnected.
  HRESULT hr = type_.Set(mt);
  if (FAILED(hr)) return hr;
  peer_ = peer;
  return S_OK;
}

bool BasePin::ClearConnection() {
  ComPtr<IPin> peer;
  MediaType type;
  {
    std::lock_guard lock(mutex_);
    peer = std::move(peer_);
    type = std::move(type_);
  }
  // Of two callers racing here only one finds the peer, so BreakConnect runs once per connection.
  // By then IsConnected is already false, while the local reference still holds the peer.
  if (!peer) return false;
  BreakConnect();
  return true;  // the peer and the type go here, outside the lock
}

bool BasePin::IsConnected() const {
  std::lock_guard lock(mutex_);
  return peer_ != nullptr;
}

ComPtr<IPin> BasePin::ConnectedPin() const {
  std::lock_guard lock(mutex_);
  return peer_;
}

MediaType BasePin::ConnectionType() const {
  std::lock_guard lock(mutex_);
  MediaType copy;
  if (peer_) copy.Set(type_.Get());
  return copy;
}

HRESULT BasePin::ConnectedTo(IPin** pin) {
  if (!pin) return E_POINTER;
  *pin = ConnectedPin().Detach();
  return *pin ? S_OK : VFW_E_NOT_CONNECTED;
}

HRESULT BasePin::ConnectionMediaType(AM_MEDIA_TYPE* mt) {
  if (!mt) return E_POINTER;
  *mt = AM_MEDIA_TYPE{};
  std::lock_guard lock(mutex_);
  if (!peer_) return VFW_E_NOT_CONNECTED;
  return type_.CopyTo(mt);
}

HRESULT BasePin::QueryPinInfo(PIN_INFO* info) {
  if (!info) return E_POINTER;
  info->pFilter = &filter_;
  filter_.AddRef();
  info->dir = direction_;
  size_t length = std::min(name_.size(), MAX_PIN_NAME - 1);
  std::copy_n(name_.begin(), length, info->achName);
  info->achName[length] = u'\0';
  return S_OK;
}

HRESULT BasePin::QueryDirection(PIN_DIRECTION* dir) {
  if (!dir) return E_POINTER;
  *dir = direction_;
  return S_OK;
}

HRESULT BasePin::QueryId(LPWSTR* id) {
  // The caller frees the string with CoTaskMemFree. Unlike in QueryPinInfo the name is not cut: 5
  // characters take 6 WCHARs, the last being the terminator.
  if (!id) return E_POINTER;
  *id = static_cast<LPWSTR>(CoTaskMemAlloc((name_.size() + 1) * sizeof(WCHAR)));
  if (!*id) return E_OUTOFMEMORY;
  std::copy(name_.begin(), name_.end(), *id);
  (*id)[name_.size()] = u'\0';
  return S_OK;
}

HRESULT BasePin::QueryAccept(const AM_MEDIA_TYPE* mt) {
  if (!mt) return E_POINTER;
  HRESULT hr = CheckMediaType(*mt);
  // S_FALSE from the hook is a success code to FAILED, so it is turned into
  // VFW_E_TYPE_NOT_ACCEPTED; real failures pass through unchanged.
  if (hr == S_OK) return S_OK;
  return FAILED(hr) ? hr : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT BasePin::GetMediaType(int, MediaType*) { return S_FALSE; }

HRESULT BasePin::EnumMediaTypes(IEnumMediaTypes** types) {
  if (!types) return E_POINTER;
  ComPtr<MediaTypeEnumerator> enumerator = com::MakeComObject<MediaTypeEnumerator>(*this, 0);
  *types = enumerator.Detach();
  return *types ? S_OK : E_OUTOFMEMORY;
}

HRESULT BasePin::QueryInternalConnections(IPin**, ULONG*) { return E_NOTIMPL; }
HRESULT BasePin::EndOfStream() { return E_UNEXPECTED; }
HRESULT BasePin::BeginFlush() { return E_UNEXPECTED; }
HRESULT BasePin::EndFlush() { return E_UNEXPECTED; }
HRESULT BasePin::NewSegment(REFERENCE_TIME, REFERENCE_TIME, double) { return E_UNEXPECTED; }

}  // namespace ombrix::media
