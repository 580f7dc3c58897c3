// CCaptureFramework: the diagnostic grabbers Init splices into the rendered graph, and the graph
// dump.
#include "capture/capture_framework.h"
#include "capture/framework/framework_steps.h"
#include "media/base/grabber.h"
#include "platform/kernel/module.h"

using ombrix::capture::CreateObject;
using ombrix::capture::DebugLine;
using ombrix::capture::DiagnosticsLocationText;
using ombrix::capture::QueryObject;
using ombrix::capture::ReportIfFailed;

namespace {

// Indexed by DiagnosticsLocation, so the rows must follow that enumeration. Row 0 doubles as the
// answer for a value beyond the table.
constexpr DiagnosticsLocationText kLocationTexts[] = {
    {u"UNKNOWN DIAGNOSTICS LOCATION", u"UNKNOWN FILTER LOCATION"},
    {u"Still image grabber filter", u"between the video capture filter and still image sink"},
    {u"Video renderer grabber filter", u"just before the video renderer filter"},
    {u"Video capture grabber filter", u"at the beginning of the video capture pipeline"},
    {u"Video muxed grabber filter", u"at the video input of the multiplexer"},
    {u"Audio capture grabber filter", u"at the output of the audio capture filter"},
    {u"Audio muxed grabber filter", u"at the audio input of the multiplexer"},
};

// The multiplexer's own input types, preferred over the plain major types when it has them.
constexpr GUID kMuxVideoInputType = MakeGuid("{28E3A27D-5F48-4700-913B-4986608C8A8B}");
constexpr GUID kMuxAudioInputType = MakeGuid("{451EFE59-3BBD-43C7-9E67-511A835FA7F1}");

// Where the grabber module may be, in the order tried.
constexpr const WCHAR* kGrabberModulePaths[] = {
    u"CameraGrabber.dll",
    u"\\hard disk\\CameraGrabber.dll",
    u"\\release\\CameraGrabber.dll",
};

// The grabbers only need to let the samples through; what they see is not looked at here.
HRESULT IgnoreGrabbedSample(IMediaSample*, DWORD) { return S_OK; }

// A loaded module, freed when it goes.
class LoadedModule {
 public:
  // A failed load leaves module_ null, and Export then returns null as well, so the caller handles
  // a missing file and a missing export in the same way.
  explicit LoadedModule(LPCWSTR path) : module_(LoadLibraryW(path)) {}
  ~LoadedModule() {
    if (module_) FreeLibrary(module_);
  }
  // A copy would free the same module handle twice.
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  FARPROC Export(LPCSTR name) const { return module_ ? GetProcAddress(module_, name) : nullptr; }

 private:
  HMODULE module_;
};

// Calls the self-registration of the first module on the search path that has one; its result
// is not looked at. False when no path served.
bool RegisterGrabberModule() {
  // The module stays loaded only for its own pass through the loop, which covers the registration
  // call. The search ends at the first module that has the entry point, even if its registration
  // fails; EnsureGrabberClass finds that out by creating the filter again.
  for (LPCWSTR path : kGrabberModulePaths) {
    LoadedModule module(path);
    FARPROC entry = module.Export("DllRegisterServer");
    if (!entry) continue;
    // Through void*: FARPROC is the generic entry type, not the export's own.
    reinterpret_cast<HRESULT (*)()>(reinterpret_cast<void*>(entry))();
    return true;
  }
  return false;
}

}  // namespace

const DiagnosticsLocationText& ombrix::capture::TextOf(DiagnosticsLocation location) {
  return location < std::size(kLocationTexts) ? kLocationTexts[location] : kLocationTexts[0];
}

// Creates a grabber, adds it to the graph, splices it in at the pin that direction, category, type
// and pinIndex describe, and then gives it a callback. The location supplies the filter's name and
// the wording of the failure line.
HRESULT CCaptureFramework::AddGrabberFilter(IBaseFilter* filter, PIN_DIRECTION direction, const GUID* category,
                                            const GUID* type, int pinIndex, DiagnosticsLocation location) {
  const DiagnosticsLocationText& text = ombrix::capture::TextOf(location);
  ComPtr<IBaseFilter> grabber;
  HRESULT hr = CreateObject(CLSID_CameraGrabber, IID_IBaseFilter, grabber);
  if (FAILED(hr)) return ReportIfFailed(hr, u"CCaptureFramework: Failed to cocreate the camera grabber filter.");
  // The grabber has to be in the graph before its pins can be connected, so this comes ahead of
  // InsertFilter. The name given here lets the grabbers be told apart in the graph.
  hr = m_pGraphBuilder ? m_pGraphBuilder->AddFilter(grabber.Get(), text.filterName) : E_FAIL;
  if (FAILED(hr)) return ReportIfFailed(hr, u"CCaptureFramework: Adding the grabber failed.");
  if (FAILED(hr = InsertFilter(filter, direction, category, type, pinIndex, grabber.Get()))) {
    DebugLine(u"CCaptureFramework: Failed to insert grabber filter.");
    DebugMessage(u"CCaptureFramework: Failed to insert %s %s.", text.filterName, text.place);
    return hr;
  }
  ComPtr<IGrabberCallback> callback;
  if (FAILED(hr = QueryObject(grabber, IID_IGrabberCallback, callback)))
    return ReportIfFailed(hr, u"CCaptureFramework: Failed to find the still grabber interface.");
  // The location is handed over together with the callback, which ignores both the sample and the
  // number.
  hr = callback->SetCallback(IgnoreGrabbedSample, location);
  return ReportIfFailed(hr, u"CCaptureFramework: Failed to set the still grabber callback.");
}

// With all three switches off it returns at once, without even probing for the grabber class.
// Otherwise the steps run in table order and the first failure stops them. EnsureGrabberClass has
// to stay first, because the others create grabbers.
HRESULT CCaptureFramework::InsertDiagnosticsFilters() {
  if (!m_bPreviewDiagnostics && !m_bStillDiagnostics && !m_bCaptureDiagnostics) return S_OK;
  static constexpr HRESULT (CCaptureFramework::*kSteps[])() = {
      &CCaptureFramework::EnsureGrabberClass,
      &CCaptureFramework::InsertStillGrabber,
      &CCaptureFramework::InsertPreviewGrabber,
      &CCaptureFramework::InsertCaptureGrabbers,
  };
  HRESULT hr = S_OK;
  for (auto step : kSteps) {
    if (FAILED(hr = (this->*step)())) return hr;
  }
  return hr;
}

// Creates a grabber merely to learn whether the class is registered; the probe is released on
// return. Only when that fails is the module registered and the creation tried a second time, and
// the second result decides.
HRESULT CCaptureFramework::EnsureGrabberClass() {
  ComPtr<IBaseFilter> probe;
  if (SUCCEEDED(CreateObject(CLSID_CameraGrabber, IID_IBaseFilter, probe))) return S_OK;
  if (!RegisterGrabberModule()) {
    DebugLine(
        u"CCaptureFramework: Unable to register the grabber filter dll which is necessary for diagnostics "
        u"information.");
    return E_FAIL;
  }
  return ReportIfFailed(CreateObject(CLSID_CameraGrabber, IID_IBaseFilter, probe),
                        u"CCaptureFramework: Failed to CoCreate the grabber filter even after registering it. Is the "
                        u"cameragrabber.dll available?");
}

// Returns S_OK when the switch is off or the graph has no still path, so that
// InsertDiagnosticsFilters goes on to the next step.
HRESULT CCaptureFramework::InsertStillGrabber() {
  if (!m_bStillDiagnostics || !m_pVideoCapture || !m_pStillFileSink) return S_OK;
  return ReportIfFailed(AddGrabberFilter(m_pVideoCapture.Get(), PINDIR_OUTPUT, &PIN_CATEGORY_STILL, nullptr, 0,
                                         DIAGNOSTICS_LOCATION_STILL),
                        u"CCaptureFramework: Failed to insert the still image diagnostics filter.");
}

// Works from the renderer's input side, where neither a category nor a type is needed to choose
// the pin: index 0 is enough.
HRESULT CCaptureFramework::InsertPreviewGrabber() {
  if (!m_bPreviewDiagnostics || !m_pVideoCapture || !m_pVideoRenderer) return S_OK;
  return ReportIfFailed(AddGrabberFilter(m_pVideoRenderer.Get(), PINDIR_INPUT, nullptr, nullptr, 0,
                                         DIAGNOSTICS_LOCATION_VIDEO_RENDERER),
                        u"CCaptureFramework: Failed to insert the preview diagnostics filter.");
}

// Places up to four grabbers, one at each end of the video path and one at each end of the audio
// path. The audio part does not depend on the camera: a graph with only a multiplexer and an audio
// capture filter still gets its two.
HRESULT CCaptureFramework::InsertCaptureGrabbers() {
  HRESULT hr = S_OK;
  if (!m_bCaptureDiagnostics) return hr;
  if (m_pVideoCapture) {
    // Nothing records without a multiplexer, so there is no capture path to watch.
    if (!m_pMux) return hr;
    // When a smart tee is in the graph, the capture branch starts at the tee's output and not at
    // the camera's.
    IBaseFilter* captureSource = m_pSmartTee ? m_pSmartTee.Get() : m_pVideoCapture.Get();
    hr = ReportIfFailed(AddGrabberFilter(captureSource, PINDIR_OUTPUT, &PIN_CATEGORY_CAPTURE, nullptr, 0,
                                         DIAGNOSTICS_LOCATION_VIDEO_CAPTURE),
                        u"CCaptureFramework: Failed to insert the video capture diagnostics filter.");
    if (FAILED(hr)) return hr;
    hr = ReportIfFailed(AddGrabberFilter(m_pMux.Get(), PINDIR_INPUT, nullptr,
                                         MuxInputType(kMuxVideoInputType, MEDIATYPE_Video), 0,
                                         DIAGNOSTICS_LOCATION_VIDEO_MUXED),
                        u"CCaptureFramework: Failed to insert the video to be muxed diagnostics filter.");
    if (FAILED(hr)) return hr;
  }
  if (m_pMux && m_pAudioCapture) {
    hr = ReportIfFailed(AddGrabberFilter(m_pAudioCapture.Get(), PINDIR_OUTPUT, &PIN_CATEGORY_CAPTURE,
                                         &MEDIATYPE_Audio, 0, DIAGNOSTICS_LOCATION_AUDIO_CAPTURE),
                        u"CCaptureFramework: Failed to insert the audio capture diagnostics filter.");
    if (FAILED(hr)) return hr;
    hr = ReportIfFailed(AddGrabberFilter(m_pMux.Get(), PINDIR_INPUT, nullptr,
                                         MuxInputType(kMuxAudioInputType, MEDIATYPE_Audio), 0,
                                         DIAGNOSTICS_LOCATION_AUDIO_MUXED),
                        u"CCaptureFramework: Failed to insert the audio to be muxed diagnostics filter.");
  }
  return hr;
}

// Returns the address of one of its arguments, so callers must pass GUIDs that outlive the result;
// a temporary would leave it dangling. The calls here pass constants.
const GUID* CCaptureFramework::MuxInputType(const GUID& preferred, const GUID& fallback) {
  ComPtr<IPin> pin;
  // FALSE accepts connected pins too, which matters because the graph is already rendered when the
  // grabbers go in.
  const HRESULT hr = m_pCaptureGraphBuilder
                         ? m_pCaptureGraphBuilder->FindPin(m_pMux.Get(), PINDIR_INPUT, nullptr, &preferred, FALSE, 0,
                                                           pin.Put())
                         : E_FAIL;
  // A success code without a pin also counts as not found and selects the fallback.
  return SUCCEEDED(hr) && pin ? &preferred : &fallback;
}

// Writes one line per filter, followed by the lines for its pins. A graph without filters gives
// E_FAIL.
HRESULT CCaptureFramework::DumpGraph() {
  ComPtr<IEnumFilters> filters;
  HRESULT hr = m_pGraphBuilder ? m_pGraphBuilder->EnumFilters(filters.Put()) : E_FAIL;
  // A success code without an enumerator is turned into E_FAIL, so the caller never takes it for a
  // finished dump.
  if (FAILED(hr) || !filters) return FAILED(hr) ? hr : E_FAIL;
  ComPtr<IBaseFilter> filter;
  if (filters->Next(1, filter.Put(), nullptr) != S_OK || !filter) return E_FAIL;
  do {
    FILTER_INFO info{};
    hr = filter->QueryFilterInfo(&info);
    ComPtr<IFilterGraph> graph;
    // QueryFilterInfo hands out a counted reference to the graph. Attach takes it over without
    // adding another, so it is released at the end of each pass; the zeroed info makes this a null
    // pointer if the query failed.
    graph.Attach(info.pGraph);
    if (SUCCEEDED(hr)) DebugMessage(u"Filter %s", info.achName);
    DumpFilterPins(filter.Get());
  } while (filters->Next(1, filter.Put(), nullptr) == S_OK && filter);
  return hr;
}

void CCaptureFramework::DumpFilterPins(IBaseFilter* filter) {
  ComPtr<IEnumPins> pins;
  if (FAILED(filter->EnumPins(pins.Put())) || !pins) return;
  ComPtr<IPin> pin;
  while (pins->Next(1, pin.Put(), nullptr) == S_OK && pin) {
    PIN_INFO info{};
    // A pin that cannot describe itself is passed over, and the rest are still listed.
    if (FAILED(pin->QueryPinInfo(&info))) continue;
    ComPtr<IBaseFilter> owner;
    // Takes over the counted filter reference that came with the pin info; without this each
    // listed pin would keep its filter alive.
    owner.Attach(info.pFilter);
    ComPtr<IPin> peer;
    // The result is not needed: an unconnected pin fails the call and leaves peer null, and that
    // is what the line below tests.
    pin->ConnectedTo(peer.Put());
    DebugMessage(u"    Pin(%s) %s - %s", info.dir == PINDIR_INPUT ? u"INPUT" : u"OUTPUT", info.achName,
                 peer ? u"Connected" : u"Unconnected");
  }
}
