/*
 * Plays the DirectShow graph, graph builder, filters, pins and stream settings for capture tests.
 * Calls on the doubles are mostly written as text lines to a shared CallLog, then answered from
 * fields that a test sets beforehand, so a failing call is usually logged too. The builder needs
 * SetFiltergraph before SetOutputFileName or RenderStream, because both add filters to that graph.
 * Interface queries run through DoubleBase, which matches the id against the list the concrete
 * double supplies, and a double deletes itself when its last reference is dropped.
 */
#include "tests/capture/framework/graph_doubles.h"

#include <algorithm>
#include <atomic>

#include "platform/com/property_bag_interface.h"
#include "platform/com/task_allocator.h"
#include "platform/com/variant.h"

namespace ombrix::capture::testing {
namespace {

// Atomic, so doubles created and released on different threads are still counted correctly.
std::atomic<long> g_liveDoubles{0};

// A null string is logged as the word null, which keeps it apart from an empty one.
std::string Narrow(const WCHAR* text) { return text ? WideToUtf8(text) : std::string("null"); }

}  // namespace

// Searching backwards from position 0 can match only at the start, so "Set" finds "SetFormat still
// 640" but not "StillFileName Set". An empty prefix matches each call.
std::vector<std::string> CallLog::Starting(const std::string& prefix) const {
  std::vector<std::string> found;
  for (const std::string& call : calls_)
    if (call.rfind(prefix, 0) == 0) found.push_back(call);
  return found;
}

bool CallLog::Has(const std::string& call) const { return std::find(calls_.begin(), calls_.end(), call) != calls_.end(); }

// Constructions minus destructions; a count higher than before a test's objects were made means
// that some reference is still held.
long LiveDoubles() { return g_liveDoubles.load(); }

DoubleBase::DoubleBase() { ++g_liveDoubles; }
DoubleBase::~DoubleBase() { --g_liveDoubles; }

// Refusals are checked before the interface list, so a test can withdraw an interface that the
// double otherwise has. The out pointer is cleared first and stays null on E_NOINTERFACE.
HRESULT DoubleBase::Query(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (std::find(refused.begin(), refused.end(), riid) != refused.end()) return E_NOINTERFACE;
  const std::vector<InterfaceEntry> entries = Interfaces();
  for (const InterfaceEntry& e : entries) {
    // IUnknown is answered with the first entry's pointer, so repeated queries give the same
    // identity as COM requires, provided the list keeps its first entry.
    if (*e.iid == riid || (riid == IID_IUnknown && &e == &entries.front())) {
      *ppv = e.pointer;
      Add();
      return S_OK;
    }
  }
  return E_NOINTERFACE;
}

ULONG DoubleBase::Drop() {
  // The count is kept in a local because the member no longer exists once the object has deleted
  // itself.
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

// Times are in units of 100 ns, so 333333 is about 30 frames a second and 666667 about 15.
MediaTypePtr MakeVideoType(LONG width, LONG height, REFERENCE_TIME timePerFrame) {
  VIDEOINFOHEADER header{};
  header.AvgTimePerFrame = timePerFrame;
  header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  header.bmiHeader.biWidth = width;
  header.bmiHeader.biHeight = height;
  AM_MEDIA_TYPE mt{};
  mt.majortype = MEDIATYPE_Video;
  mt.subtype = MEDIASUBTYPE_YUY2;
  mt.formattype = FORMAT_VideoInfo;
  mt.cbFormat = sizeof header;
  // Points at a local variable, which is enough because CreateMediaType copies the format block
  // before this function returns.
  mt.pbFormat = reinterpret_cast<BYTE*>(&header);
  return MediaTypePtr(CreateMediaType(&mt));
}

FakePin::FakePin(IBaseFilter* pinOwner, PIN_DIRECTION pinDirection, std::u16string pinName)
    : owner(pinOwner), direction(pinDirection), name(std::move(pinName)) {}

HRESULT FakePin::ConnectedTo(IPin** pin) {
  peer.CopyTo(pin);
  return peer ? S_OK : VFW_E_NOT_CONNECTED;
}

// A failing pinInfoResult leaves info untouched. On success the caller owns a reference to the
// filter, when there is one, and must release it.
HRESULT FakePin::QueryPinInfo(PIN_INFO* info) {
  if (FAILED(pinInfoResult)) return pinInfoResult;
  info->pFilter = owner;
  if (owner) owner->AddRef();
  info->dir = direction;
  WcsCopy(info->achName, MAX_PIN_NAME, name.c_str());
  return S_OK;
}

HRESULT FakePin::QueryDirection(PIN_DIRECTION* dir) {
  *dir = direction;
  return S_OK;
}

// The format block is read as a VIDEOINFOHEADER, so a caller must pass one at least that long. A
// null type and a type without a block both log "null".
HRESULT FakeStreamConfig::SetFormat(AM_MEDIA_TYPE* mt) {
  const auto* header = mt ? reinterpret_cast<const VIDEOINFOHEADER*>(mt->pbFormat) : nullptr;
  log_.Add("SetFormat " + name_ + (header ? " " + std::to_string(header->bmiHeader.biWidth) : " null"));
  // The current format changes only on a successful call with a type; a null type can succeed and
  // leaves the old format in place.
  if (SUCCEEDED(result) && mt) current.reset(CreateMediaType(mt));
  return result;
}

// The caller receives its own copy to free. With no current format the call still returns result,
// but the type is null.
HRESULT FakeStreamConfig::GetFormat(AM_MEDIA_TYPE** mt) {
  if (FAILED(result)) return result;
  *mt = current ? CreateMediaType(current.get()) : nullptr;
  return result;
}

// Both numbers are written even when result is a failure.
HRESULT FakeStreamConfig::GetNumberOfCapabilities(int* count, int* capsSize) {
  *count = static_cast<int>(caps.size());
  *capsSize = 128;
  return result;
}

// The capabilities buffer is never filled, so only the media type may be used. With the camera's
// two entries, index 2 or -1 gives E_INVALIDARG.
HRESULT FakeStreamConfig::GetStreamCaps(int index, AM_MEDIA_TYPE** mt, BYTE*) {
  if (FAILED(result)) return result;
  // The negative test must come first, since -1 cast to size_t would become a huge value.
  if (index < 0 || static_cast<size_t>(index) >= caps.size()) return E_INVALIDARG;
  *mt = CreateMediaType(caps[index].get());
  return result;
}

FakeCamera::FakeCamera(CallLog& log) : FakeFilter(log, u"VideoCapture") {
  // Attach takes over a pointer without adding a reference, so the AddRef that follows supplies
  // the one the smart pointer will release.
  preview.Attach(new FakeStreamConfig(log, "preview"));
  preview->AddRef();
  still.Attach(new FakeStreamConfig(log, "still"));
  still->AddRef();
  capture.Attach(new FakeStreamConfig(log, "capture"));
  capture->AddRef();
  stillPin.Attach(new FakePin(this, PINDIR_OUTPUT, u"Still"));
  stillPin->AddRef();
  stillPin->owner = nullptr;  // no reference cycle: the pin names no filter unless a test says so
  for (FakeStreamConfig* config : {preview.Get(), still.Get(), capture.Get()}) {
    config->caps.push_back(MakeVideoType(640, 480, 333333));
    config->caps.push_back(MakeVideoType(320, 240, 666667));
    // A separate copy of the first capability, so replacing the current format does not alter the
    // list.
    config->current = MakeVideoType(640, 480, 333333);
  }
}

// The hook runs after the log line and before the return, so whatever it does has already happened
// when the caller sees triggerResult.
HRESULT FakeCamera::SetMode(IPin*, LONG mode) {
  log.Add("TriggerMode " + std::to_string(mode));
  if (onTrigger) onTrigger();
  return triggerResult;
}

HRESULT FakeCamera::Load(IPropertyBag* bag, IErrorLog*) {
  VARIANT value;
  // Makes the later VariantClear valid even when there is no bag and Read is never called.
  VariantInit(&value);
  std::string device = "none";
  if (bag && SUCCEEDED(bag->Read(u"VCapName", &value, nullptr)) && V_VT(&value) == VT_BSTR)
    device = Narrow(V_BSTR(&value));
  // Frees the string that Read may have returned; device already holds a converted copy.
  VariantClear(&value);
  log.Add("Load camera " + device);
  return S_OK;
}

// The pointer is borrowed, without a reference, and is null for another category or for a config
// that a test has removed.
FakeStreamConfig* FakeCamera::ConfigFor(const GUID& category) const {
  if (category == PIN_CATEGORY_PREVIEW) return preview.Get();
  if (category == PIN_CATEGORY_STILL) return still.Get();
  if (category == PIN_CATEGORY_CAPTURE) return capture.Get();
  return nullptr;
}

void FakeCamera::AddMore(std::vector<InterfaceEntry>& entries) {
  // Each cast selects the base that belongs to the id. The entries hold untyped pointers, so a
  // mismatched pair would send calls through the wrong vtable.
  entries.insert(entries.end(), {{&IID_IAMVideoControl, static_cast<IAMVideoControl*>(this)},
                                 {&IID_IAMCameraControl, static_cast<IAMCameraControl*>(this)},
                                 {&IID_IAMDroppedFrames, static_cast<IAMDroppedFrames*>(this)},
                                 {&IID_IAMVideoProcAmp, static_cast<IAMVideoProcAmp*>(this)},
                                 {&IID_IKsPropertySet, static_cast<IKsPropertySet*>(this)},
                                 {&IID_IPersistPropertyBag, static_cast<IPersistPropertyBag*>(this)}});
}

FakeAudioCapture::FakeAudioCapture(CallLog& log) : FakeFilter(log, u"AudioCapture") {
  // Unlike the camera's configs, this one is given no formats here; a test that needs them must
  // add them.
  config.Attach(new FakeStreamConfig(log, "audio"));
  config->AddRef();
}

HRESULT FakeAudioCapture::Load(IPropertyBag* bag, IErrorLog*) {
  // Only the presence of a bag is recorded; its contents are not read.
  log.Add(bag ? "Load audio bag" : "Load audio defaults");
  return S_OK;
}

void FakeAudioCapture::AddMore(std::vector<InterfaceEntry>& entries) {
  entries.push_back({&IID_IPersistPropertyBag, static_cast<IPersistPropertyBag*>(this)});
}

HRESULT FakeStillSink::SetFileName(LPCWSTR fileName, const AM_MEDIA_TYPE*) {
  log.Add("StillFileName " + Narrow(fileName));
  return setFileNameResult;
}

HRESULT FakeStillSink::SetMode(DWORD flags) {
  log.Add("StillMode " + std::to_string(flags));
  return setModeResult;
}

void FakeStillSink::AddMore(std::vector<InterfaceEntry>& entries) {
  entries.insert(entries.end(), {{&IID_IFileSinkFilter2, static_cast<IFileSinkFilter2*>(this)},
                                 {&IID_IFileSinkFilter, static_cast<IFileSinkFilter*>(this)},
                                 {&IID_IImageSinkFilter, static_cast<IImageSinkFilter*>(this)}});
}

HRESULT FakeRenderer::put_Owner(OAHWND newOwner) {
  owner = newOwner;
  // Logs whether there is a window rather than the handle's value, so expected lines do not depend
  // on the handle.
  log.Add(newOwner ? "put_Owner window" : "put_Owner none");
  return S_OK;
}

HRESULT FakeRenderer::SetWindowPosition(LONG left, LONG top, LONG w, LONG h) {
  log.Add("SetWindowPosition " + std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(w) + "," +
          std::to_string(h));
  // The right and bottom fields hold width and height, not edges: 0,26,240,180 is stored with
  // right 240 and bottom 180, and GetWindowPosition reads them back that way.
  window = RECT{left, top, w, h};
  return S_OK;
}

HRESULT FakeRenderer::GetWindowPosition(LONG* left, LONG* top, LONG* w, LONG* h) {
  *left = window.left;
  *top = window.top;
  *w = window.right;
  *h = window.bottom;
  return S_OK;
}

// Width and height are fields apart from the window rectangle, so SetWindowPosition does not
// change them.
HRESULT FakeRenderer::get_Width(LONG* w) {
  *w = width;
  return S_OK;
}

HRESULT FakeRenderer::get_Height(LONG* h) {
  *h = height;
  return S_OK;
}

HRESULT FakeRenderer::SetMode(DWORD newMode) {
  log.Add("RenderMode " + std::to_string(newMode));
  // With modeSticks off the call still succeeds, but GetMode goes on reporting the old mode, as a
  // renderer that ignores the request would.
  if (modeSticks) mode = newMode;
  return S_OK;
}

HRESULT FakeRenderer::GetMode(DWORD* out) {
  *out = mode;
  return S_OK;
}

HRESULT FakeRenderer::get_AvgTimePerFrame(REFTIME* seconds) {
  if (FAILED(basicVideoResult)) return basicVideoResult;
  *seconds = timePerFrame;
  return S_OK;
}

HRESULT FakeRenderer::SetDestinationPosition(LONG left, LONG top, LONG w, LONG h) {
  log.Add("SetDestinationPosition " + std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(w) +
          "," + std::to_string(h));
  return S_OK;
}

HRESULT FakeRenderer::GetVideoSize(LONG* w, LONG* h) {
  const HRESULT hr = Value(sourceWidth, w);
  // When the width fails, the height is not attempted and neither output is written.
  return FAILED(hr) ? hr : Value(sourceHeight, h);
}

HRESULT FakeRenderer::get_FramesDroppedInRenderer(int* frames) {
  *frames = framesDropped;
  return S_OK;
}

// The rate is in frames per hundred seconds, so 2997 means 29.97 frames a second.
HRESULT FakeRenderer::get_AvgFrameRate(int* rate) {
  *rate = rateHundredths;
  return S_OK;
}

// Shares one failure switch, basicVideoResult, with get_AvgTimePerFrame; on failure the output is
// left untouched.
HRESULT FakeRenderer::Value(LONG value, LONG* out) const {
  if (FAILED(basicVideoResult)) return basicVideoResult;
  *out = value;
  return S_OK;
}

void FakeRenderer::AddMore(std::vector<InterfaceEntry>& entries) {
  entries.insert(entries.end(), {{&IID_IVideoWindow, static_cast<IVideoWindow*>(this)},
                                 {&IID_IAMVideoRendererMode, static_cast<IAMVideoRendererMode*>(this)},
                                 {&IID_IBasicVideo, static_cast<IBasicVideo*>(this)},
                                 {&IID_IQualProp, static_cast<IQualProp*>(this)}});
}

HRESULT FakeEncoderHost::Init(REFCLSID dmo, REFCLSID category) {
  log.Add(std::string("Init encoder ") + (dmo == CLSID_VideoEncoderDMO ? "video" : "other") +
          (category == DMOCATEGORY_VIDEO_ENCODER ? " video category" : " other category"));
  return S_OK;
}

void FakeEncoderHost::AddMore(std::vector<InterfaceEntry>& entries) {
  entries.push_back({&IID_IDMOWrapperFilter, static_cast<IDMOWrapperFilter*>(this)});
}

HRESULT FakeMux::SetFileName(LPCWSTR fileName, const AM_MEDIA_TYPE*) {
  log.Add("MuxFileName " + Narrow(fileName));
  return setFileNameResult;
}

// The value is read as a null-terminated wide string whatever its type says, so it must be one.
// Title "Demo" of 10 bytes with stream 0, type 1 and language 0 logs "Attribute Title=Demo 10
// 010".
HRESULT FakeMux::AddAttribute(WORD stream, LPCWSTR attribute, WORD*, WMT_ATTR_DATATYPE type, WORD language,
                              const BYTE* value, DWORD length) {
  log.Add("Attribute " + Narrow(attribute) + "=" + Narrow(reinterpret_cast<const WCHAR*>(value)) + " " +
          std::to_string(length) + " " + std::to_string(stream) + std::to_string(type) + std::to_string(language));
  return S_OK;
}

HRESULT FakeMux::AddCodecInfo(LPCWSTR codec, LPCWSTR description, WMT_CODEC_INFO_TYPE type, WORD infoBytes,
                              const BYTE* info) {
  // The info bytes are shown only when there are exactly four, with an explicit length because
  // they need no terminator. "WMV3" is logged as "WMV34", the last digit being the byte count.
  log.Add("Codec " + Narrow(codec) + "/" + Narrow(description) + " " + std::to_string(type) + " " +
          std::string(reinterpret_cast<const char*>(info), infoBytes == 4 ? 4 : 0) + std::to_string(infoBytes));
  return S_OK;
}

HRESULT FakeMux::CreateNow(DWORD flags) {
  log.Add("CreateNow " + std::to_string(flags));
  // Results are used up one per call from the front, then S_OK follows: a list holding only E_FAIL
  // fails the first call and lets the second succeed.
  if (createResults.empty()) return S_OK;
  const HRESULT hr = createResults.front();
  createResults.erase(createResults.begin());
  return hr;
}

void FakeMux::AddMore(std::vector<InterfaceEntry>& entries) {
  entries.insert(entries.end(), {{&IID_IFileSinkFilter, static_cast<IFileSinkFilter*>(this)},
                                 {&IID_IWMHeaderInfo3, static_cast<IWMHeaderInfo3*>(this)}});
  // With answersCreate off the id is missing from the list, so a query for IFileSinkCreate ends in
  // E_NOINTERFACE.
  if (answersCreate) entries.push_back({&IID_IFileSinkCreate, static_cast<IFileSinkCreate*>(this)});
}

// Releases the filters while the graph's other members still exist, whatever order those members
// are declared in.
FakeGraph::~FakeGraph() { filters.clear(); }

HRESULT FakeGraph::QueryInterface(REFIID riid, void** ppv) {
  // IMediaEvent lives on a separate member, outside the Interfaces list. A refused IMediaEvent
  // must therefore be sent on to Query, which turns it down.
  if (riid != IID_IMediaEvent || std::find(refused.begin(), refused.end(), riid) != refused.end())
    return Query(riid, ppv);
  // The reference is taken on events itself because the caller's Release will arrive there.
  events.AddRef();
  *ppv = static_cast<IMediaEvent*>(&events);
  return S_OK;
}

std::vector<InterfaceEntry> FakeGraph::Interfaces() {
  // IGraphBuilder stays first, since Query hands out the first entry as the graph's IUnknown.
  return {{&IID_IGraphBuilder, static_cast<IGraphBuilder*>(this)},
          {&IID_IFilterGraph, static_cast<IFilterGraph*>(this)},
          {&IID_IMediaControl, static_cast<IMediaControl*>(this)},
          {&IID_IMediaSeeking, static_cast<IMediaSeeking*>(this)}};
}

HRESULT FakeGraph::AddFilter(IBaseFilter* filter, LPCWSTR name) {
  log_.Add("AddFilter " + Narrow(name));
  if (FAILED(addFilterResult)) return addFilterResult;
  // Reached only on success, so a rejected filter is not kept. The name must not be null here, and
  // duplicates are stored; a lookup by name then finds the earliest.
  filters.emplace_back(name, ComPtr<IBaseFilter>(filter));
  return S_OK;
}

HRESULT FakeGraph::EnumFilters(IEnumFilters** out) {
  // The enumerator gets its own list of references, so later changes to the graph do not disturb
  // an enumeration in progress.
  std::vector<ComPtr<IBaseFilter>> items;
  for (const auto& [name, filter] : filters) items.push_back(filter);
  auto* e = new FakeEnum<IEnumFilters, IBaseFilter>(std::move(items));
  e->AddRef();
  *out = e;
  return S_OK;
}

HRESULT FakeGraph::FindFilterByName(LPCWSTR name, IBaseFilter** filter) {
  for (const auto& [filterName, f] : filters) {
    if (filterName == name) return f.CopyTo(filter);
  }
  *filter = nullptr;
  return VFW_E_NOT_FOUND;
}

HRESULT FakeGraph::Run() {
  log_.Add("Run");
  state = State_Running;
  return S_OK;
}

HRESULT FakeGraph::Pause() {
  log_.Add("Pause");
  state = State_Paused;
  return S_OK;
}

HRESULT FakeGraph::Stop() {
  log_.Add("Stop");
  state = State_Stopped;
  return S_OK;
}

// The time-out is ignored because Run, Pause and Stop change the state at once, leaving nothing to
// wait for.
HRESULT FakeGraph::GetState(LONG, OAFilterState* out) {
  *out = state;
  return S_OK;
}

HRESULT FakeGraph::GetCurrentPosition(LONGLONG* current) {
  // On failure the caller's variable keeps its old value.
  if (SUCCEEDED(positionResult)) *current = position;
  return positionResult;
}

// Unlisted ids become "other" and a null pointer "none", which keeps the log lines readable and
// fixed.
std::string NameOf(const GUID* guid) {
  if (!guid) return "none";
  if (*guid == PIN_CATEGORY_PREVIEW) return "preview";
  if (*guid == PIN_CATEGORY_CAPTURE) return "capture";
  if (*guid == PIN_CATEGORY_STILL) return "still";
  if (*guid == MEDIATYPE_Video) return "Video";
  if (*guid == MEDIATYPE_Audio) return "Audio";
  if (*guid == LOOK_DOWNSTREAM_ONLY) return "downstream";
  return "other";
}

std::string NameOf(IUnknown* object) {
  ComPtr<IBaseFilter> filter;
  if (!object || FAILED(object->QueryInterface(IID_IBaseFilter, filter.PutVoid()))) return "none";
  FILTER_INFO info{};
  filter->QueryFilterInfo(&info);
  // QueryFilterInfo returns the graph with a reference added, which would leak if it were not
  // released.
  if (info.pGraph) info.pGraph->Release();
  return Narrow(info.achName);
}

HRESULT FakeBuilder::SetFiltergraph(IGraphBuilder* graph) {
  log_.Add("SetFiltergraph");
  graph_ = graph;
  return S_OK;
}

HRESULT FakeBuilder::SetOutputFileName(const GUID* type, LPCWSTR fileName, IBaseFilter** muxOut,
                                       IFileSinkFilter** sinkOut) {
  log_.Add("SetOutputFileName " + std::string(*type == GUID_AsfOutputType ? "asf " : "other ") + Narrow(fileName));
  // Each call makes a new mux and points the mux field at it, so a test that wants an earlier one
  // must hold its own reference.
  mux.Attach(new FakeMux(log_));
  mux->AddRef();
  graph_->AddFilter(mux.Get(), u"ASF Mux");
  mux.Get()->QueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(muxOut));
  mux.Get()->QueryInterface(IID_IFileSinkFilter, reinterpret_cast<void**>(sinkOut));
  return S_OK;
}

HRESULT FakeBuilder::FindInterface(const GUID* category, const GUID* type, IBaseFilter* filter, REFIID riid,
                                   void** out) {
  *out = nullptr;
  // Answered before the filter is looked at, so neither a known filter nor a category is needed.
  if (riid == IID_IBufferingFilter) {
    auto* buffering = new FakeBuffering;
    return buffering->QueryInterface(riid, out);
  }
  FakeStreamConfig* config = nullptr;
  // A camera is matched by category alone, which must not be null; audio capture also needs the
  // audio type. A null or unknown filter leaves config null and ends in E_NOINTERFACE.
  if (auto* camera = dynamic_cast<FakeCamera*>(filter)) config = camera->ConfigFor(*category);
  if (auto* audio = dynamic_cast<FakeAudioCapture*>(filter); audio && type && *type == MEDIATYPE_Audio)
    config = audio->config.Get();
  if (!config) return E_NOINTERFACE;
  return config->QueryInterface(riid, out);
}

HRESULT FakeBuilder::RenderStream(const GUID* category, const GUID* type, IUnknown* source,
                                  IBaseFilter* intermediate, IBaseFilter* sink) {
  const std::string categoryName = NameOf(category);
  log_.Add("RenderStream " + categoryName + " " + NameOf(type) + " " + NameOf(source) + " " +
           NameOf(intermediate) + " " + NameOf(sink));
  // Looking for the key first avoids adding an entry through the index operator. Success codes
  // other than S_OK pass through to the caller and still let the filters below be added.
  const HRESULT result = renderResults.count(categoryName) ? renderResults[categoryName] : S_OK;
  if (FAILED(result)) return result;
  ComPtr<IBaseFilter> sourceFilter;
  source->QueryInterface(IID_IBaseFilter, sourceFilter.PutVoid());
  const auto* cameraSource = dynamic_cast<FakeCamera*>(sourceFilter.Get());
  // A camera whose preview config has been removed stands for one without a preview pin, whose
  // streams are split by a tee.
  const bool teed = cameraSource && !cameraSource->preview;
  ComPtr<IBaseFilter> tee;
  // The tee is added only if the graph has none: rendering preview first adds it, and rendering
  // capture afterwards finds it and adds no second one.
  if (teed && FAILED(graph_->FindFilterByName(u"SmartTee", tee.Put()))) {
    tee.Attach(new PlainFilter(log_, u"SmartTee"));
    tee->AddRef();
    graph_->AddFilter(tee.Get(), u"SmartTee");
  }
  // Without a sink a preview gets a default renderer, added to the graph under a fixed name so
  // that it can be looked up.
  if (categoryName == "preview" && !sink) {
    ComPtr<FakeRenderer> renderer;
    renderer.Attach(new FakeRenderer(log_, u"Video Renderer"));
    renderer->AddRef();
    graph_->AddFilter(renderer.Get(), u"Video Renderer");
  }
  return result;
}

HRESULT FakeBuilder::ControlStream(const GUID* category, const GUID* type, IBaseFilter* filter, REFERENCE_TIME* start,
                                   REFERENCE_TIME* stop, WORD startCookie, WORD stopCookie) {
  log_.Add("ControlStream " + NameOf(category) + " " + NameOf(type) + " " + NameOf(filter) + " " +
           (start ? "start" : "null") + " " + (stop ? "stop" : "null") + " " + std::to_string(startCookie) +
           std::to_string(stopCookie));
  // The log line records only whether times were given; their values go to controlTimes. A null
  // start with a MAXLONGLONG stop becomes "null-max".
  auto time = [](const REFERENCE_TIME* t) {
    return !t ? std::string("null") : *t == MAXLONGLONG ? std::string("max") : std::to_string(*t);
  };
  controlTimes.push_back(time(start) + "-" + time(stop));
  // The hook runs after both records are made and decides the result; without one the call
  // succeeds.
  return onControlStream ? onControlStream(startCookie, stopCookie) : S_OK;
}

HRESULT FakeBuilder::FindPin(IUnknown* source, PIN_DIRECTION direction, const GUID* category, const GUID* type,
                             BOOL unconnectedOnly, int index, IPin** pin) {
  log_.Add("FindPin " + NameOf(source) + " " + std::to_string(direction) + " " + NameOf(category) + " " +
           NameOf(type) + " " + std::to_string(unconnectedOnly) + " " + std::to_string(index));
  *pin = nullptr;
  ComPtr<IBaseFilter> filter;
  source->QueryInterface(IID_IBaseFilter, filter.PutVoid());
  auto* camera = dynamic_cast<FakeCamera*>(filter.Get());
  // The search arguments are only logged, not used to choose a pin: a camera source gives its
  // still pin. The pin and findPinResult are set independently, so a test can combine success with
  // a null pin.
  if (camera && findPinGivesPin) camera->stillPin.Get()->QueryInterface(IID_IPin, reinterpret_cast<void**>(pin));
  return findPinResult;
}

}  // namespace ombrix::capture::testing
