// OutputPin: the sending side of a connection. Connects to an input pin (negotiating the type and
// the allocator), hands out delivery buffers, delivers samples and stream notifications
// downstream, tells its pin category through IKsPropertySet (AMPROPSETID_Pin /
// AMPROPERTY_PIN_CATEGORY), and, when made with stream control, answers IAMStreamControl and lets
// a sample through only when its stream time is inside the requested window, marking the first
// sample after the pin was off (or the first of a run) as a discontinuity.
//
// A subclass overrides CheckMediaType, GetMediaType and DecideBufferSize, and may set a preferred
// type (what IAMStreamConfig::SetFormat chose), tried first at Connect.
// Connect tries, in order: the preferred type, this pin's own types, then the peer's types;
// each that fits the caller's (partial) type and CheckMediaType, then the peer's
// ReceiveConnection, then the allocator (the input pin's own when it takes our properties, else
// a new MemAllocator).
// Lifetime: owned by its filter. Threads: Deliver and the buffer calls come from a streaming
// thread; the rest from any thread. Locks and their order: media/LOCKING.md.
#pragma once

#include <mutex>
#include <optional>

#include "media/filter_base/base_pin.h"
#include "media/base/property_set.h"
#include "media/base/samples.h"
#include "media/base/stream_control.h"
#include "media/filter_base/stream_control_state.h"

namespace ombrix::media {

// The pool a connection of type mt needs, on top of props (the input pin's requirements): at least
// one buffer, at least the type's sample size (VIDEOINFOHEADER's biSizeImage or lSampleSize).
// VFW_E_SIZENOTSET when neither is known.
HRESULT SizeBuffersForType(const AM_MEDIA_TYPE& mt, ALLOCATOR_PROPERTIES& props);

struct OutputPinOptions {
  enum class StreamControl { Off, On };
  GUID category = GUID_NULL;  // a PIN_CATEGORY_*, or GUID_NULL for none
  StreamControl streamControl = StreamControl::Off;
};

class OutputPin : public BasePin, public IKsPropertySet, public IAMStreamControl {
 public:
  OutputPin(BaseFilter& filter, std::u16string name, OutputPinOptions options = {});

  HRESULT QueryInterface(REFIID riid, void** ppv) override { return BasePin::QueryInterface(riid, ppv); }
  ULONG AddRef() override { return BasePin::AddRef(); }
  ULONG Release() override { return BasePin::Release(); }

  // E_POINTER; VFW_E_ALREADY_CONNECTED; VFW_E_NOT_STOPPED; VFW_E_INVALID_DIRECTION; with a fully
  // given type, the refusal of that type; otherwise VFW_E_NO_ACCEPTABLE_TYPES.
  HRESULT Connect(IPin* receivePin, const AM_MEDIA_TYPE* mt) override;

  // IKsPropertySet: the pin category, get only. E_PROP_SET_UNSUPPORTED for another set;
  // E_PROP_ID_UNSUPPORTED for another id or a pin without a category; E_UNEXPECTED for a buffer
  // shorter than a GUID.
  HRESULT Set(REFGUID propertySet, DWORD id, LPVOID instanceData, DWORD instanceBytes, LPVOID data,
              DWORD dataBytes) override;
  HRESULT Get(REFGUID propertySet, DWORD id, LPVOID instanceData, DWORD instanceBytes, LPVOID data,
              DWORD dataBytes, DWORD* returnedBytes) override;
  HRESULT QuerySupported(REFGUID propertySet, DWORD id, DWORD* support) override;

  // IAMStreamControl (answered only when made with stream control); see StreamControlState.
  HRESULT StartAt(const REFERENCE_TIME* start, DWORD cookie) override;
  HRESULT StopAt(const REFERENCE_TIME* stop, BOOL sendExtra, DWORD cookie) override;
  HRESULT GetInfo(AM_STREAM_INFO* info) override;

  const GUID& Category() const { return options_.category; }

  // A free sample of the agreed allocator (a new reference in *sample); waits for one unless
  // flags has AM_GBF_NOWAIT. VFW_E_NOT_CONNECTED; VFW_E_NOT_COMMITTED while the filter is stopped;
  // VFW_E_TIMEOUT with AM_GBF_NOWAIT when every sample is out.
  HRESULT GetDeliveryBuffer(ComPtr<IMediaSample>* sample, DWORD flags = 0);
  // GetDeliveryBuffer without waiting, for sources that drop rather than stall.
  HRESULT TryGetDeliveryBuffer(ComPtr<IMediaSample>* sample) { return GetDeliveryBuffer(sample, AM_GBF_NOWAIT); }
  // Pushes sample into the peer's IMemInputPin::Receive and returns its result. Under stream
  // control a sample outside the window is not delivered: VFW_S_STREAM_OFF. A sample without a
  // time is judged at the filter's current stream time. VFW_E_NOT_CONNECTED.
  HRESULT Deliver(IMediaSample* sample);
  // Also ends the pin's flow under stream control (a stop is then confirmed at once).
  HRESULT DeliverEndOfStream();
  HRESULT DeliverBeginFlush();
  HRESULT DeliverEndFlush();
  HRESULT DeliverNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate);

  // The type Connect tries first; Clear with an empty MediaType.
  HRESULT SetPreferredType(const AM_MEDIA_TYPE& mt);
  void ClearPreferredType();
  MediaType PreferredType() const;

  HRESULT Active() override;
  void RunningChanged(bool running) override;
  void Inactive() override;

 protected:
  void* FindInterface(REFIID riid) override;
  // Negotiates the allocator; subclasses that override call this first.
  HRESULT CompleteConnect(IPin* peer) override;
  void BreakConnect() override;
  // Fills in the pool this pin needs for the connection type; props arrives with the input pin's
  // requirements (zero when it has none). Default: SizeBuffersForType.
  virtual HRESULT DecideBufferSize(ALLOCATOR_PROPERTIES& props);

  // Deliver in two steps, for a source that fills a sample only when it will go out. Whether the
  // sample (its time set) goes out: always without stream control; else the window decides, the
  // sample is marked when it reopens the stream, and the events the decision settles are sent.
  bool PassesStreamControl(IMediaSample* sample);
  // Deliver for a sample that has passed: straight to the peer's Receive.
  HRESULT DeliverPassed(IMediaSample* sample);

 private:
  HRESULT TryConnection(IPin* receivePin, const AM_MEDIA_TYPE& mt);
  HRESULT TryTypesOf(IEnumMediaTypes* types, IPin* receivePin, const AM_MEDIA_TYPE* pattern);
  HRESULT DecideAllocator(IMemInputPin* input, ComPtr<IMemAllocator>* chosen);
  bool StreamControlled() const { return options_.streamControl == OutputPinOptions::StreamControl::On; }
  ComPtr<IMemInputPin> PeerInput() const;  // null while unconnected
  void SendStreamControlEvent(const std::optional<StreamControlEvent>& event);

  const OutputPinOptions options_;

  mutable std::mutex transport_mutex_;
  ComPtr<IMemAllocator> allocator_;  // guarded by transport_mutex_
  ComPtr<IMemInputPin> input_;       // guarded by transport_mutex_
  MediaType preferred_;              // guarded by transport_mutex_

  std::mutex stream_mutex_;
  StreamControlState stream_;  // guarded by stream_mutex_
};

}  // namespace ombrix::media
