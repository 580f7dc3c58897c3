// Small hand-made filters for the graph and builder tests: pins with a direction, an optional
// category, the media types they propose and accept, optional stream control and extra interfaces
// answered with the object's own identity; filters that log their state changes, can hold a
// transition open, and can fail one.
//
// Lifetime: reference counted; a pin holds its peer while connected and a raw pointer to its
// filter, so tests keep the filters alive while they use pins. Threads: state calls, GetState and
// the stream-control record are guarded; connections are made from the test's thread only.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "media/base/event_sink.h"
#include "media/base/graph.h"
#include "media/base/property_set.h"
#include "media/base/sinks.h"
#include "media/base/stream_control.h"
#include "platform/com/com_object.h"

namespace ombrix::media::testing {

struct MediaKind {
  GUID major;
  GUID subtype;
};
inline constexpr MediaKind kYuy2{MEDIATYPE_Video, MEDIASUBTYPE_YUY2};
inline constexpr MediaKind kRgb{MEDIATYPE_Video, MEDIASUBTYPE_RGB24};
inline constexpr MediaKind kWmv2{MEDIATYPE_Video, MEDIASUBTYPE_WMV2};
inline constexpr MediaKind kPcm{MEDIATYPE_Audio, MEDIASUBTYPE_PCM};

struct PinDefinition {
  std::u16string name = {};
  PIN_DIRECTION direction = PINDIR_OUTPUT;
  std::optional<GUID> category = {};
  std::vector<MediaKind> offers = {};   // proposed types, in order
  std::vector<MediaKind> accepts = {};  // an input's accepted types; empty: anything
  bool passThrough = false;        // an output proposing what the filter's first input carries
  bool streamControl = false;
  std::vector<IID> answers = {};  // extra interfaces, answered with the pin's identity
};

struct FilterDefinition {
  std::string label = {};  // names the filter in the state log
  CLSID clsid = GUID_NULL;
  std::vector<PinDefinition> pins = {};
  std::vector<IID> answers = {};  // extra interfaces, answered with the filter's identity
  bool fileSink = false;     // answers IFileSinkFilter
  bool growsInputs = false;  // adds a free input like its first one whenever one is connected
};

// Shared, ordered record of "label:Stop/Pause/Run" calls.
class StateLog {
 public:
  void Add(std::string entry);
  std::vector<std::string> Entries();

 private:
  std::mutex mutex_;
  std::vector<std::string> entries_;
};

// What StartAt/StopAt last received on a pin; a null pointer is recorded as nullopt.
struct StreamControlCall {
  std::optional<REFERENCE_TIME> start;
  std::optional<REFERENCE_TIME> stop;
  DWORD startCookie = 0;
  DWORD stopCookie = 0;
  int calls = 0;
};

class TestFilter;

class TestPin : public com::ComObject<TestPin, IPin, IKsPropertySet, IAMStreamControl> {
 public:
  static std::span<const com::InterfaceEntry> InterfaceTable();
  TestPin(TestFilter* owner, PinDefinition definition) : owner_(owner), definition_(std::move(definition)) { ++live_; }
  ~TestPin() override { --live_; }
  // Pins alive in the process, so a test can prove an event's pin reference was released.
  static int Live() { return live_; }

  HRESULT QueryInterface(REFIID riid, void** ppv) override;

  HRESULT Connect(IPin* receivePin, const AM_MEDIA_TYPE* mt) override;
  HRESULT ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* mt) override;
  HRESULT Disconnect() override;
  HRESULT ConnectedTo(IPin** pin) override;
  HRESULT ConnectionMediaType(AM_MEDIA_TYPE* mt) override;
  HRESULT QueryPinInfo(PIN_INFO* info) override;
  HRESULT QueryDirection(PIN_DIRECTION* dir) override;
  HRESULT QueryId(LPWSTR*) override { return E_NOTIMPL; }
  HRESULT QueryAccept(const AM_MEDIA_TYPE* mt) override;
  HRESULT EnumMediaTypes(IEnumMediaTypes** types) override;
  HRESULT QueryInternalConnections(IPin**, ULONG*) override { return E_NOTIMPL; }
  HRESULT EndOfStream() override { return S_OK; }
  HRESULT BeginFlush() override { return S_OK; }
  HRESULT EndFlush() override { return S_OK; }
  HRESULT NewSegment(REFERENCE_TIME, REFERENCE_TIME, double) override { return S_OK; }

  HRESULT Set(REFGUID, DWORD, LPVOID, DWORD, LPVOID, DWORD) override { return E_NOTIMPL; }
  HRESULT Get(REFGUID set, DWORD id, LPVOID, DWORD, LPVOID data, DWORD bytes, DWORD* returned) override;
  HRESULT QuerySupported(REFGUID set, DWORD id, DWORD* support) override;

  HRESULT StartAt(const REFERENCE_TIME* start, DWORD cookie) override;
  HRESULT StopAt(const REFERENCE_TIME* stop, BOOL sendExtra, DWORD cookie) override;
  HRESULT GetInfo(AM_STREAM_INFO*) override { return E_NOTIMPL; }

  StreamControlCall LastControl();
  IPin* Peer() const { return peer_.Get(); }
  std::optional<MediaKind> Carried() const { return carried_; }

 private:
  std::vector<MediaKind> Proposed() const;
  bool Accepts(const MediaKind& kind) const;

  TestFilter* owner_;
  const PinDefinition definition_;
  ComPtr<IPin> peer_;
  std::optional<MediaKind> carried_;
  std::mutex controlMutex_;
  StreamControlCall control_;
  static inline std::atomic<int> live_{0};
};

class TestFilter : public com::ComObject<TestFilter, IBaseFilter, IFileSinkFilter> {
 public:
  static std::span<const com::InterfaceEntry> InterfaceTable();
  explicit TestFilter(FilterDefinition definition, StateLog* log = nullptr);

  HRESULT QueryInterface(REFIID riid, void** ppv) override;

  HRESULT GetClassID(CLSID* clsid) override;
  HRESULT Stop() override;
  HRESULT Pause() override;
  HRESULT Run(REFERENCE_TIME start) override;
  HRESULT GetState(DWORD msTimeout, FILTER_STATE* state) override;
  HRESULT SetSyncSource(IReferenceClock* clock) override;
  HRESULT GetSyncSource(IReferenceClock** clock) override;
  HRESULT EnumPins(IEnumPins** pins) override;
  HRESULT FindPin(LPCWSTR, IPin**) override { return E_NOTIMPL; }
  HRESULT QueryFilterInfo(FILTER_INFO* info) override;
  HRESULT JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) override;
  HRESULT QueryVendorInfo(LPWSTR*) override { return E_NOTIMPL; }

  HRESULT SetFileName(LPCWSTR fileName, const AM_MEDIA_TYPE*) override;
  HRESULT GetCurFile(LPWSTR*, AM_MEDIA_TYPE*) override { return E_NOTIMPL; }

  // The test's handles.
  TestPin* Pin(size_t index);
  size_t PinCount();
  // The first pin with this name, or null.
  TestPin* PinNamed(std::u16string_view name);
  IFilterGraph* Graph();
  std::u16string NameInGraph();
  IReferenceClock* Clock();
  REFERENCE_TIME RunStart();
  FILTER_STATE State();
  std::u16string FileName();
  // Sends an event to the graph it joined, as a filter does.
  HRESULT Notify(LONG code, LONG_PTR param1, LONG_PTR param2);

  // Fault and timing injection: the next state change of this kind returns `result` (a failure
  // leaves the state unchanged); a held transition keeps GetState intermediate until released.
  void FailNext(const std::string& change, HRESULT result);
  void HoldTransitions(bool hold);
  void SetStateResult(HRESULT result);  // GetState's success code, e.g. VFW_S_CANT_CUE

  // Called by a pin when an input connection is made.
  void InputConnected();

 private:
  HRESULT Change(const std::string& change, FILTER_STATE state);

  const FilterDefinition definition_;
  StateLog* log_;
  std::mutex mutex_;  // guards everything below
  std::condition_variable settled_;
  std::vector<ComPtr<TestPin>> pins_;
  IFilterGraph* graph_ = nullptr;  // weak, as a filter must keep it
  std::u16string name_;
  ComPtr<IReferenceClock> clock_;
  FILTER_STATE state_ = State_Stopped;
  REFERENCE_TIME runStart_ = -1;
  std::string failChange_;
  HRESULT failResult_ = S_OK;
  bool hold_ = false;
  HRESULT stateResult_ = S_OK;
  std::u16string fileName_;
};

ComPtr<TestFilter> MakeFilter(FilterDefinition definition, StateLog* log = nullptr);

// Ready-made shapes.
PinDefinition Output(std::u16string name, std::optional<GUID> category, std::vector<MediaKind> offers);
PinDefinition Input(std::u16string name, std::vector<MediaKind> accepts = {});
// A camera: preview (optional), capture and still outputs of YUY2 video, with stream control on
// preview and capture, and IAMStreamConfig on each pin.
FilterDefinition CameraDefinition(bool withPreview = true);
// An audio source: one capture output of PCM with stream control.
FilterDefinition AudioDefinition();
// YUY2 in, RGB out, under CLSID_Colour.
FilterDefinition ConverterDefinition();
// RGB in, under CLSID_VideoRenderer.
FilterDefinition RendererDefinition();
// One input, capture and preview pass-through outputs with stream control, under CLSID_SmartTee.
FilterDefinition SmartTeeDefinition();
// One input, one pass-through output, IBufferingFilter, under CLSID_BufferingFilter.
FilterDefinition BufferingDefinition();
// YUY2 in, WMV2 out.
FilterDefinition EncoderDefinition();
// Growing WMV2/PCM inputs and IFileSinkFilter, under CLSID_AsfMux.
FilterDefinition MuxDefinition();
// YUY2 in (the still image sink).
FilterDefinition StillSinkDefinition();

}  // namespace ombrix::media::testing
