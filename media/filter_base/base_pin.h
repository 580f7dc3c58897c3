// BasePin: what every pin of a BaseFilter shares: its name, direction and filter, the connection
// (peer and media type), QueryPinInfo, EnumMediaTypes and QueryAccept.
//
// A filter subclass overrides CheckMediaType (which types it takes) and GetMediaType (which it
// proposes, in order); OutputPin and InputPin add the two sides of a connection.
// Lifetime: owned by its filter (BaseFilter::AddPin) and destroyed with it. AddRef and Release go
// to the filter, so a pin reference keeps the whole filter alive and may be its last reference.
// A connection holds a reference on the peer pin both ways; the graph breaks them with Disconnect
// before it lets its filters go.
// Threads: any thread. The pin lock guards the peer and the media type only; it is never held
// while calling the peer, the filter or a subclass hook. Connect and Disconnect are the graph's,
// made while the filter is stopped.
#pragma once

#include <mutex>
#include <string>

#include "media/base/filter.h"
#include "media/filter_base/media_type.h"
#include "platform/com/com_ptr.h"

namespace ombrix::media {

class BaseFilter;

class BasePin : public IPin {
 public:
  BasePin(const BasePin&) = delete;
  BasePin& operator=(const BasePin&) = delete;
  virtual ~BasePin();

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // Only an output pin connects; an input pin answers E_UNEXPECTED.
  HRESULT Connect(IPin* receivePin, const AM_MEDIA_TYPE* mt) override;
  // Only an input pin receives a connection; an output pin answers E_UNEXPECTED.
  HRESULT ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* mt) override;
  // S_OK; S_FALSE when not connected; VFW_E_NOT_STOPPED unless the filter is stopped.
  HRESULT Disconnect() override;
  HRESULT ConnectedTo(IPin** pin) override;
  // Fills *mt (block on the task allocator); VFW_E_NOT_CONNECTED with *mt zeroed.
  HRESULT ConnectionMediaType(AM_MEDIA_TYPE* mt) override;
  // info->pFilter holds a new reference; the name is cut to MAX_PIN_NAME - 1 characters.
  HRESULT QueryPinInfo(PIN_INFO* info) override;
  HRESULT QueryDirection(PIN_DIRECTION* dir) override;
  HRESULT QueryId(LPWSTR* id) override;
  // S_OK when CheckMediaType takes mt, otherwise a negative code (never S_FALSE).
  HRESULT QueryAccept(const AM_MEDIA_TYPE* mt) override;
  HRESULT EnumMediaTypes(IEnumMediaTypes** types) override;
  HRESULT QueryInternalConnections(IPin** pins, ULONG* count) override;
  // Downstream notifications reach only input pins; an output pin answers E_UNEXPECTED.
  HRESULT EndOfStream() override;
  HRESULT BeginFlush() override;
  HRESULT EndFlush() override;
  HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

  const std::u16string& Name() const { return name_; }
  PIN_DIRECTION Direction() const { return direction_; }
  BaseFilter& Filter() const { return filter_; }
  bool IsConnected() const;
  // The connected pin (new reference), or empty.
  ComPtr<IPin> ConnectedPin() const;
  // A copy of the connection's media type; empty when not connected.
  MediaType ConnectionType() const;
  // The index-th type this pin proposes: S_OK, or S_FALSE past the last one.
  HRESULT MediaTypeAt(int index, MediaType* out) { return GetMediaType(index, out); }

  // Called by the filter, in this order of states, without any lock held: leaving Stopped,
  // entering or leaving Running, entering Stopped.
  virtual HRESULT Active() { return S_OK; }
  virtual void RunningChanged(bool /*running*/) {}
  virtual void Inactive() {}

 protected:
  BasePin(BaseFilter& filter, PIN_DIRECTION direction, std::u16string name);

  // Interfaces this pin answers besides IUnknown and IPin; subclasses add theirs and fall back.
  virtual void* FindInterface(REFIID riid);

  // S_OK when this pin takes mt; a negative code otherwise (S_FALSE is read as a refusal).
  virtual HRESULT CheckMediaType(const AM_MEDIA_TYPE& mt) = 0;
  // The index-th proposed type into *out: S_OK, or S_FALSE past the last. Default: none.
  virtual HRESULT GetMediaType(int index, MediaType* out);
  // After both pins agreed on the type, before Connect or ReceiveConnection returns; a failure
  // undoes the connection.
  virtual HRESULT CompleteConnect(IPin* /*peer*/) { return S_OK; }
  // After the connection is gone (Disconnect, or a failed CompleteConnect).
  virtual void BreakConnect() {}

  // E_OUTOFMEMORY when the type cannot be copied (nothing is then set).
  HRESULT SetConnection(IPin* peer, const AM_MEDIA_TYPE& mt);
  // Drops the peer and the type and calls BreakConnect when there was a connection.
  bool ClearConnection();

 private:
  BaseFilter& filter_;
  const PIN_DIRECTION direction_;
  const std::u16string name_;

  mutable std::mutex mutex_;
  ComPtr<IPin> peer_;  // guarded by mutex_
  MediaType type_;     // guarded by mutex_
};

}  // namespace ombrix::media
