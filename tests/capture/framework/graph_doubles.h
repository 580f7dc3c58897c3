// Doubles of every object the capture framework creates or is handed while it builds a graph:
// the filter graph, the capture graph builder, the camera with its pins and stream
// configurations, the audio capture filter, the still image sink, the renderer, the colour
// converter, the encoder host, the multiplexer and the buffering filter.
//
// Each double is a real reference-counted object on the heap (deleted by its last Release) and
// writes what it is asked into one shared CallLog, so a test sees the order of the calls across
// objects. LiveDoubles() counts the doubles alive, so a test proves that nothing leaked.
// Main thread only, except the graph's scripted media event (see tests/events).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "capture/media_type_helpers.h"
#include "media/base/camera.h"
#include "media/base/encoder.h"
#include "media/base/filter.h"
#include "media/base/graph.h"
#include "media/base/renderer.h"
#include "media/base/seeking.h"
#include "media/base/sinks.h"
#include "media/base/property_set.h"
#include "platform/com/com_ptr.h"
#include "platform/com/persist.h"
#include "platform/win/wstring.h"
#include "tests/events/scripted_media_event.h"

namespace ombrix::capture::testing {

// The calls the doubles were asked, in order, as short texts ("AddFilter VideoCapture").
class CallLog {
 public:
  void Add(std::string call) { calls_.push_back(std::move(call)); }
  const std::vector<std::string>& Calls() const { return calls_; }
  // The calls that begin with prefix, in order.
  std::vector<std::string> Starting(const std::string& prefix) const;
  bool Has(const std::string& call) const;
  void Clear() { calls_.clear(); }

 private:
  std::vector<std::string> calls_;
};

// Doubles alive now.
long LiveDoubles();

struct InterfaceEntry {
  const IID* iid;
  void* pointer;
};

// IUnknown for the doubles: QueryInterface answers the entries of Interfaces() except those in
// refused; a reference count that deletes at zero.
class DoubleBase {
 public:
  DoubleBase();
  virtual ~DoubleBase();
  DoubleBase(const DoubleBase&) = delete;
  DoubleBase& operator=(const DoubleBase&) = delete;

  std::vector<IID> refused;
  ULONG Refs() const { return refs_; }

 protected:
  virtual std::vector<InterfaceEntry> Interfaces() = 0;
  HRESULT Query(REFIID riid, void** ppv);
  ULONG Add() { return ++refs_; }
  ULONG Drop();

 private:
  ULONG refs_ = 0;
};

#define OMBRIX_DOUBLE_IUNKNOWN                                                              \
  HRESULT QueryInterface(REFIID riid, void** ppv) override { return Query(riid, ppv); } \
  ULONG AddRef() override { return Add(); }                                               \
  ULONG Release() override { return Drop(); }

// A media type with a VIDEOINFOHEADER of that size and frame time (100-ns units).
MediaTypePtr MakeVideoType(LONG width, LONG height, REFERENCE_TIME timePerFrame);

class FakePin : public DoubleBase, public IPin {
 public:
  FakePin(IBaseFilter* owner, PIN_DIRECTION direction, std::u16string name);
  OMBRIX_DOUBLE_IUNKNOWN

  HRESULT Connect(IPin*, const AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
  HRESULT ReceiveConnection(IPin*, const AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
  HRESULT Disconnect() override { return E_NOTIMPL; }
  HRESULT ConnectedTo(IPin** pin) override;
  HRESULT ConnectionMediaType(AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
  HRESULT QueryPinInfo(PIN_INFO* info) override;
  HRESULT QueryDirection(PIN_DIRECTION* dir) override;
  HRESULT QueryId(LPWSTR*) override { return E_NOTIMPL; }
  HRESULT QueryAccept(const AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
  HRESULT EnumMediaTypes(IEnumMediaTypes**) override { return E_NOTIMPL; }
  HRESULT QueryInternalConnections(IPin**, ULONG*) override { return E_NOTIMPL; }
  HRESULT EndOfStream() override { return E_NOTIMPL; }
  HRESULT BeginFlush() override { return E_NOTIMPL; }
  HRESULT EndFlush() override { return E_NOTIMPL; }
  HRESULT NewSegment(REFERENCE_TIME, REFERENCE_TIME, double) override { return E_NOTIMPL; }

  IBaseFilter* owner;  // borrowed; QueryPinInfo hands out a reference to it (null: none)
  PIN_DIRECTION direction;
  std::u16string name;
  ComPtr<IPin> peer;
  HRESULT pinInfoResult = S_OK;

 protected:
  std::vector<InterfaceEntry> Interfaces() override { return {{&IID_IPin, static_cast<IPin*>(this)}}; }
};

class FakeStreamConfig : public DoubleBase, public IAMStreamConfig {
 public:
  FakeStreamConfig(CallLog& log, std::string name) : log_(log), name_(std::move(name)) {}
  OMBRIX_DOUBLE_IUNKNOWN

  HRESULT SetFormat(AM_MEDIA_TYPE* mt) override;
  HRESULT GetFormat(AM_MEDIA_TYPE** mt) override;
  HRESULT GetNumberOfCapabilities(int* count, int* capsSize) override;
  HRESULT GetStreamCaps(int index, AM_MEDIA_TYPE** mt, BYTE* caps) override;

  std::vector<MediaTypePtr> caps;
  MediaTypePtr current;
  HRESULT result = S_OK;  // of every call

 protected:
  std::vector<InterfaceEntry> Interfaces() override {
    return {{&IID_IAMStreamConfig, static_cast<IAMStreamConfig*>(this)}};
  }

 private:
  CallLog& log_;
  std::string name_;
};

// Hands out a copy of a list of references, one by one.
template <class Enum, class Item>
class FakeEnum : public DoubleBase, public Enum {
 public:
  explicit FakeEnum(std::vector<ComPtr<Item>> items) : items_(std::move(items)) {}
  OMBRIX_DOUBLE_IUNKNOWN

  HRESULT Next(ULONG count, Item** out, ULONG* fetched) override {
    ULONG n = 0;
    for (; n < count && next_ < items_.size(); ++n, ++next_) items_[next_].CopyTo(&out[n]);
    if (fetched) *fetched = n;
    return n == count ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG) override { return E_NOTIMPL; }
  HRESULT Reset() override {
    next_ = 0;
    return S_OK;
  }
  HRESULT Clone(Enum**) override { return E_NOTIMPL; }

 protected:
  std::vector<InterfaceEntry> Interfaces() override { return {}; }

 private:
  std::vector<ComPtr<Item>> items_;
  size_t next_ = 0;
};

// The IBaseFilter part of every filter double: a name, its pins, and state calls that succeed.
template <class... Extra>
class FakeFilter : public DoubleBase, public IBaseFilter, public Extra... {
 public:
  FakeFilter(CallLog& log, std::u16string filterName) : log(log), name(std::move(filterName)) {}
  OMBRIX_DOUBLE_IUNKNOWN

  HRESULT GetClassID(CLSID*) override { return E_NOTIMPL; }
  HRESULT Stop() override { return S_OK; }
  HRESULT Pause() override { return S_OK; }
  HRESULT Run(REFERENCE_TIME) override { return S_OK; }
  HRESULT GetState(DWORD, FILTER_STATE*) override { return E_NOTIMPL; }
  HRESULT SetSyncSource(IReferenceClock*) override { return S_OK; }
  HRESULT GetSyncSource(IReferenceClock**) override { return E_NOTIMPL; }
  HRESULT EnumPins(IEnumPins** pins) override;
  HRESULT FindPin(LPCWSTR, IPin**) override { return E_NOTIMPL; }
  HRESULT QueryFilterInfo(FILTER_INFO* info) override;
  HRESULT JoinFilterGraph(IFilterGraph*, LPCWSTR) override { return S_OK; }
  HRESULT QueryVendorInfo(LPWSTR*) override { return E_NOTIMPL; }

  CallLog& log;
  std::u16string name;
  std::vector<ComPtr<FakePin>> pins;

 protected:
  std::vector<InterfaceEntry> Interfaces() override {
    std::vector<InterfaceEntry> entries = {{&IID_IBaseFilter, static_cast<IBaseFilter*>(this)},
                                           {&IID_IMediaFilter, static_cast<IMediaFilter*>(this)}};
    AddMore(entries);
    return entries;
  }
  virtual void AddMore(std::vector<InterfaceEntry>&) {}
};

template <class... Extra>
HRESULT FakeFilter<Extra...>::EnumPins(IEnumPins** out) {
  std::vector<ComPtr<IPin>> items(pins.begin(), pins.end());
  auto* e = new FakeEnum<IEnumPins, IPin>(std::move(items));
  e->AddRef();
  *out = e;
  return S_OK;
}

template <class... Extra>
HRESULT FakeFilter<Extra...>::QueryFilterInfo(FILTER_INFO* info) {
  WcsCopy(info->achName, MAX_FILTER_NAME, name.c_str());
  info->pGraph = nullptr;
  return S_OK;
}

using PlainFilter = FakeFilter<>;

// The video capture filter: the six interfaces of a usable camera, a still pin and the stream
// configurations of its preview (optional), still and capture pins.
class FakeCamera : public FakeFilter<IAMVideoControl, IAMCameraControl, IAMDroppedFrames, IAMVideoProcAmp,
                                     IKsPropertySet, IPersistPropertyBag> {
 public:
  explicit FakeCamera(CallLog& log);

  HRESULT GetCaps(IPin*, LONG*) override { return E_NOTIMPL; }
  HRESULT SetMode(IPin* pin, LONG mode) override;
  HRESULT GetMode(IPin*, LONG*) override { return E_NOTIMPL; }
  HRESULT GetCurrentActualFrameRate(IPin*, LONGLONG*) override { return E_NOTIMPL; }
  HRESULT GetMaxAvailableFrameRate(IPin*, LONG, SIZE, LONGLONG*) override { return E_NOTIMPL; }
  HRESULT GetFrameRateList(IPin*, LONG, SIZE, LONG*, LONGLONG**) override { return E_NOTIMPL; }
  // IAMCameraControl and IAMVideoProcAmp share these.
  HRESULT GetRange(LONG, LONG*, LONG*, LONG*, LONG*, LONG*) override { return E_NOTIMPL; }
  HRESULT Set(LONG, LONG, LONG) override { return E_NOTIMPL; }
  HRESULT Get(LONG, LONG*, LONG*) override { return E_NOTIMPL; }
  HRESULT GetNumDropped(LONG*) override { return E_NOTIMPL; }
  HRESULT GetNumNotDropped(LONG*) override { return E_NOTIMPL; }
  HRESULT GetDroppedInfo(LONG, LONG*, LONG*) override { return E_NOTIMPL; }
  HRESULT GetAverageFrameSize(LONG*) override { return E_NOTIMPL; }
  HRESULT Set(REFGUID, DWORD, LPVOID, DWORD, LPVOID, DWORD) override { return E_NOTIMPL; }
  HRESULT Get(REFGUID, DWORD, LPVOID, DWORD, LPVOID, DWORD, DWORD*) override { return E_NOTIMPL; }
  HRESULT QuerySupported(REFGUID, DWORD, DWORD*) override { return E_NOTIMPL; }
  HRESULT InitNew() override { return S_OK; }
  // Logs "Load camera <the bag's VCapName>".
  HRESULT Load(IPropertyBag* bag, IErrorLog*) override;
  HRESULT Save(IPropertyBag*, BOOL, BOOL) override { return E_NOTIMPL; }

  // The configuration the builder finds for a pin category, or null.
  FakeStreamConfig* ConfigFor(const GUID& category) const;

  ComPtr<FakeStreamConfig> preview, still, capture;  // preview null: no preview pin
  ComPtr<FakePin> stillPin;
  HRESULT triggerResult = S_OK;  // of SetMode
  std::function<void()> onTrigger;  // called by SetMode, before it returns

 protected:
  void AddMore(std::vector<InterfaceEntry>& entries) override;
};

class FakeAudioCapture : public FakeFilter<IPersistPropertyBag> {
 public:
  explicit FakeAudioCapture(CallLog& log);
  HRESULT InitNew() override { return S_OK; }
  HRESULT Load(IPropertyBag* bag, IErrorLog*) override;
  HRESULT Save(IPropertyBag*, BOOL, BOOL) override { return E_NOTIMPL; }

  ComPtr<FakeStreamConfig> config;

 protected:
  void AddMore(std::vector<InterfaceEntry>& entries) override;
};

class FakeStillSink : public FakeFilter<IFileSinkFilter2, IImageSinkFilter> {
 public:
  explicit FakeStillSink(CallLog& log) : FakeFilter(log, u"Image Sink Filter") {}
  HRESULT SetFileName(LPCWSTR fileName, const AM_MEDIA_TYPE*) override;
  HRESULT GetCurFile(LPWSTR*, AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
  HRESULT SetMode(DWORD flags) override;
  HRESULT GetMode(DWORD*) override { return E_NOTIMPL; }
  HRESULT SetQualityLevel(DWORD) override { return S_OK; }
  HRESULT GetQualityLevel(DWORD*) override { return E_NOTIMPL; }

  HRESULT setModeResult = S_OK;
  HRESULT setFileNameResult = S_OK;

 protected:
  void AddMore(std::vector<InterfaceEntry>& entries) override;
};

class FakeRenderer : public FakeFilter<IVideoWindow, IAMVideoRendererMode, IBasicVideo, IQualProp> {
 public:
  explicit FakeRenderer(CallLog& log, std::u16string name = u"VideoRenderer") : FakeFilter(log, std::move(name)) {}

  HRESULT put_WindowStyle(LONG) override { return E_NOTIMPL; }
  HRESULT get_WindowStyle(LONG*) override { return E_NOTIMPL; }
  HRESULT put_Visible(LONG) override { return E_NOTIMPL; }
  HRESULT get_Visible(LONG*) override { return E_NOTIMPL; }
  HRESULT put_Owner(OAHWND owner) override;
  HRESULT get_Owner(OAHWND*) override { return E_NOTIMPL; }
  HRESULT put_MessageDrain(OAHWND) override { return E_NOTIMPL; }
  HRESULT SetWindowPosition(LONG left, LONG top, LONG width, LONG height) override;
  HRESULT GetWindowPosition(LONG* left, LONG* top, LONG* width, LONG* height) override;
  HRESULT get_Width(LONG* width) override;
  HRESULT get_Height(LONG* height) override;
  HRESULT SetMode(DWORD mode) override;
  HRESULT GetMode(DWORD* mode) override;
  HRESULT get_AvgTimePerFrame(REFTIME* seconds) override;
  HRESULT get_SourceWidth(LONG* width) override { return Value(sourceWidth, width); }
  HRESULT get_SourceHeight(LONG* height) override { return Value(sourceHeight, height); }
  HRESULT get_DestinationWidth(LONG* width) override { return Value(160, width); }
  HRESULT get_DestinationHeight(LONG* height) override { return Value(120, height); }
  HRESULT SetDestinationPosition(LONG left, LONG top, LONG width, LONG height) override;
  HRESULT GetDestinationPosition(LONG*, LONG*, LONG*, LONG*) override { return E_NOTIMPL; }
  HRESULT GetVideoSize(LONG* width, LONG* height) override;  // sourceWidth x sourceHeight
  HRESULT get_FramesDroppedInRenderer(int* frames) override;
  HRESULT get_FramesDrawn(int*) override { return E_NOTIMPL; }
  HRESULT get_AvgFrameRate(int* rate) override;
  HRESULT get_Jitter(int*) override { return E_NOTIMPL; }
  HRESULT get_AvgSyncOffset(int*) override { return E_NOTIMPL; }
  HRESULT get_DevSyncOffset(int*) override { return E_NOTIMPL; }

  LONG width = 640, height = 480;
  OAHWND owner = 0;  // as last set
  RECT window{};  // left, top, width, height as last set
  DWORD mode = 0;
  bool modeSticks = true;  // false: SetMode is accepted but the old mode stays
  HRESULT basicVideoResult = S_OK;  // of every IBasicVideo read
  REFTIME timePerFrame = 0.04;
  LONG sourceWidth = 640, sourceHeight = 480;
  int rateHundredths = 3000;
  int framesDropped = 0;

 protected:
  void AddMore(std::vector<InterfaceEntry>& entries) override;

 private:
  HRESULT Value(LONG value, LONG* out) const;
};

class FakeEncoderHost : public FakeFilter<IDMOWrapperFilter> {
 public:
  explicit FakeEncoderHost(CallLog& log) : FakeFilter(log, u"Video Encoder") {}
  HRESULT Init(REFCLSID dmo, REFCLSID category) override;

 protected:
  void AddMore(std::vector<InterfaceEntry>& entries) override;
};

// Answers IFileSinkCreate only when a test gives it creation results (createResults): each
// CreateNow takes the next one, S_OK once they are used up.
class FakeMux : public FakeFilter<IFileSinkFilter, IWMHeaderInfo3, IFileSinkCreate> {
 public:
  explicit FakeMux(CallLog& log) : FakeFilter(log, u"ASF Mux") {}
  HRESULT SetFileName(LPCWSTR fileName, const AM_MEDIA_TYPE*) override;
  HRESULT CreateNow(DWORD flags) override;
  HRESULT GetCurFile(LPWSTR*, AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
  HRESULT AddAttribute(WORD stream, LPCWSTR name, WORD* index, WMT_ATTR_DATATYPE type, WORD language,
                       const BYTE* value, DWORD length) override;
  HRESULT AddCodecInfo(LPCWSTR name, LPCWSTR description, WMT_CODEC_INFO_TYPE type, WORD infoBytes,
                       const BYTE* info) override;

  HRESULT setFileNameResult = S_OK;
  bool answersCreate = false;
  std::vector<HRESULT> createResults;

 protected:
  void AddMore(std::vector<InterfaceEntry>& entries) override;
};

class FakeBuffering : public DoubleBase, public IBufferingFilter {
 public:
  OMBRIX_DOUBLE_IUNKNOWN

 protected:
  std::vector<InterfaceEntry> Interfaces() override {
    return {{&IID_IBufferingFilter, static_cast<IBufferingFilter*>(this)}};
  }
};

// The filter graph with its media control and seeking; its IMediaEvent is a scripted event source.
class FakeGraph : public DoubleBase, public IGraphBuilder, public IMediaControl, public IMediaSeeking {
 public:
  explicit FakeGraph(CallLog& log) : log_(log) {}
  ~FakeGraph() override;
  // IMediaEvent is the scripted event source, which counts its own references.
  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override { return Add(); }
  ULONG Release() override { return Drop(); }

  HRESULT AddFilter(IBaseFilter* filter, LPCWSTR name) override;
  HRESULT RemoveFilter(IBaseFilter*) override { return E_NOTIMPL; }
  HRESULT EnumFilters(IEnumFilters** filters) override;
  HRESULT FindFilterByName(LPCWSTR name, IBaseFilter** filter) override;
  HRESULT ConnectDirect(IPin*, IPin*, const AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
  HRESULT Reconnect(IPin*) override { return E_NOTIMPL; }
  HRESULT Disconnect(IPin*) override { return E_NOTIMPL; }
  HRESULT SetDefaultSyncSource() override { return E_NOTIMPL; }
  HRESULT Connect(IPin*, IPin*) override { return E_NOTIMPL; }
  HRESULT Render(IPin*) override { return E_NOTIMPL; }
  HRESULT Run() override;
  HRESULT Pause() override;
  HRESULT Stop() override;
  HRESULT GetState(LONG msTimeout, OAFilterState* state) override;
  HRESULT StopWhenReady() override { return E_NOTIMPL; }
  // IMediaSeeking: only the current position answers.
  HRESULT GetCapabilities(DWORD*) override { return E_NOTIMPL; }
  HRESULT CheckCapabilities(DWORD*) override { return E_NOTIMPL; }
  HRESULT IsFormatSupported(const GUID*) override { return E_NOTIMPL; }
  HRESULT QueryPreferredFormat(GUID*) override { return E_NOTIMPL; }
  HRESULT GetTimeFormat(GUID*) override { return E_NOTIMPL; }
  HRESULT IsUsingTimeFormat(const GUID*) override { return E_NOTIMPL; }
  HRESULT SetTimeFormat(const GUID*) override { return E_NOTIMPL; }
  HRESULT GetDuration(LONGLONG*) override { return E_NOTIMPL; }
  HRESULT GetStopPosition(LONGLONG*) override { return E_NOTIMPL; }
  HRESULT GetCurrentPosition(LONGLONG* current) override;
  HRESULT ConvertTimeFormat(LONGLONG*, const GUID*, LONGLONG, const GUID*) override { return E_NOTIMPL; }
  HRESULT SetPositions(LONGLONG*, DWORD, LONGLONG*, DWORD) override { return E_NOTIMPL; }
  HRESULT GetPositions(LONGLONG*, LONGLONG*) override { return E_NOTIMPL; }
  HRESULT GetAvailable(LONGLONG*, LONGLONG*) override { return E_NOTIMPL; }
  HRESULT SetRate(double) override { return E_NOTIMPL; }
  HRESULT GetRate(double*) override { return E_NOTIMPL; }
  HRESULT GetPreroll(LONGLONG*) override { return E_NOTIMPL; }

  // Names of the filters added, in order, and the filters themselves.
  std::vector<std::pair<std::u16string, ComPtr<IBaseFilter>>> filters;
  OAFilterState state = State_Stopped;
  HRESULT addFilterResult = S_OK;
  LONGLONG position = 0;  // stream time GetCurrentPosition reports
  HRESULT positionResult = S_OK;
  ombrix::events::testing::ScriptedMediaEvent events;

 protected:
  std::vector<InterfaceEntry> Interfaces() override;

 private:
  CallLog& log_;
};

// The capture graph builder: records RenderStream, ControlStream and the rest; finds the
// camera's stream configurations and still pin; makes the multiplexer, the buffering filters,
// the smart tee (for a camera without a preview pin) and the default renderer (no sink).
class FakeBuilder : public DoubleBase, public ICaptureGraphBuilder2 {
 public:
  explicit FakeBuilder(CallLog& log) : log_(log) {}
  OMBRIX_DOUBLE_IUNKNOWN

  HRESULT SetFiltergraph(IGraphBuilder* graph) override;
  HRESULT GetFiltergraph(IGraphBuilder**) override { return E_NOTIMPL; }
  HRESULT SetOutputFileName(const GUID* type, LPCWSTR fileName, IBaseFilter** mux, IFileSinkFilter** sink) override;
  HRESULT FindInterface(const GUID* category, const GUID* type, IBaseFilter* filter, REFIID riid,
                        void** out) override;
  HRESULT RenderStream(const GUID* category, const GUID* type, IUnknown* source, IBaseFilter* intermediate,
                       IBaseFilter* sink) override;
  HRESULT ControlStream(const GUID* category, const GUID* type, IBaseFilter* filter, REFERENCE_TIME* start,
                        REFERENCE_TIME* stop, WORD startCookie, WORD stopCookie) override;
  HRESULT AllocCapFile(LPCWSTR, ULONGLONG) override { return E_NOTIMPL; }
  HRESULT FindPin(IUnknown* source, PIN_DIRECTION direction, const GUID* category, const GUID* type,
                  BOOL unconnectedOnly, int index, IPin** pin) override;

  // RenderStream results by the category's name ("preview", "capture", "still", "none").
  std::map<std::string, HRESULT> renderResults;
  HRESULT findPinResult = S_OK;
  bool findPinGivesPin = true;
  // Called by ControlStream with its cookies after the call is logged; its result is the call's.
  std::function<HRESULT(WORD startCookie, WORD stopCookie)> onControlStream;
  // Each ControlStream call's times as "start-stop": a number, "null" or "max" (MAXLONGLONG).
  std::vector<std::string> controlTimes;
  ComPtr<FakeMux> mux;  // made by SetOutputFileName

 protected:
  std::vector<InterfaceEntry> Interfaces() override {
    return {{&IID_ICaptureGraphBuilder2, static_cast<ICaptureGraphBuilder2*>(this)}};
  }

 private:
  CallLog& log_;
  ComPtr<IGraphBuilder> graph_;
};

// A short name for a category or media type GUID ("preview", "Video", "none" for null).
std::string NameOf(const GUID* guid);
// A filter double's graph name, or "none".
std::string NameOf(IUnknown* filter);

}  // namespace ombrix::capture::testing
