#include "tests/media/recording/recording_graph.h"

#include <cstdio>
#include <string_view>

#include "media/base/camera.h"
#include "media/base/event_codes.h"
#include "media/base/media_type.h"
#include "media/base/renderer.h"
#include "platform/com/activation.h"
#include "platform/com/bstr.h"
#include "platform/com/com_object.h"
#include "platform/com/persist.h"
#include "platform/com/property_bag_interface.h"

namespace ombrix::media::recording {
namespace {

constexpr auto kControlEventTimeout = std::chrono::seconds(10);
constexpr LONG kStateTimeoutMs = 10000;

// The camera's bag: answers nothing but IPropertyBag and holds only the device name.
class CameraNameBag final : public com::ComObject<CameraNameBag, IPropertyBag> {
 public:
  static std::span<const com::InterfaceEntry> InterfaceTable() {
    static constexpr com::InterfaceEntry kTable[] = {Entry<IPropertyBag>(IID_IPropertyBag)};
    return kTable;
  }
  HRESULT Read(LPCOLESTR name, VARIANT* value, IErrorLog*) override {
    if (!name || !value) return E_POINTER;
    if (std::u16string_view(name) != u"VCapName") return E_INVALIDARG;
    value->vt = VT_BSTR;
    value->bstrVal = SysAllocString(u"CAM1:");
    return value->bstrVal ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT Write(LPCOLESTR, VARIANT*) override { return E_NOTIMPL; }
};

template <class T>
HRESULT Create(REFCLSID clsid, REFIID iid, ComPtr<T>* out) {
  return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, out->PutVoid());
}

HRESULT AddString(IWMHeaderInfo3* header, const char16_t* name, const char16_t* value, DWORD length) {
  return header->AddAttribute(0, name, nullptr, WMT_TYPE_STRING, 0, reinterpret_cast<const BYTE*>(value), length);
}

}  // namespace

RecordingGraph::~RecordingGraph() {
  if (control_) {
    control_->Stop();
    OAFilterState state = State_Running;
    control_->GetState(kStateTimeoutMs, &state);
  }
  events_.reset();
  builder_.Reset();
  graph_.Reset();
}

HRESULT RecordingGraph::Check(const char* step, HRESULT hr) {
  if (FAILED(hr) && failure_.empty()) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08x", static_cast<unsigned>(hr));
    failure_ = std::string(step) + " failed: " + code;
  }
  return hr;
}

HRESULT RecordingGraph::Build(const RecordingOptions& options) {
  HRESULT hr = CreateFilters(options);
  if (SUCCEEDED(hr)) hr = AddFilters();
  if (SUCCEEDED(hr)) hr = ChooseCaptureSize(options.width, options.height);
  if (SUCCEEDED(hr)) hr = RenderStreams();
  if (SUCCEEDED(hr)) hr = ConfigureHeader();
  if (SUCCEEDED(hr)) hr = Check("holding the capture pins closed", ControlCapture(CaptureStreams::All, nullptr, nullptr, 0, 0));
  if (SUCCEEDED(hr)) hr = QueryGraphInterfaces();
  return FAILED(hr) ? hr : S_OK;
}

HRESULT RecordingGraph::CreateFilters(const RecordingOptions& options) {
  if (FAILED(Check("creating the graph", Create(CLSID_FilterGraph, IID_IGraphBuilder, &graph_)))) return E_FAIL;
  if (FAILED(Check("creating the camera", Create(CLSID_VideoCapture, IID_IBaseFilter, &camera_)))) return E_FAIL;
  ComPtr<IPersistPropertyBag> persist;
  if (FAILED(Check("asking the camera for its property bag", camera_.As(IID_IPersistPropertyBag, &persist))))
    return E_FAIL;
  if (FAILED(Check("loading the camera", persist->Load(com::MakeComObject<CameraNameBag>().Get(), nullptr))))
    return E_FAIL;
  if (options.audio) {
    if (FAILED(Check("creating the audio capture", Create(CLSID_AudioRecord, IID_IBaseFilter, &audio_))))
      return E_FAIL;
    if (FAILED(Check("asking the audio capture for its bag", audio_.As(IID_IPersistPropertyBag, &persist))))
      return E_FAIL;
    if (FAILED(Check("loading the audio capture", persist->Load(nullptr, nullptr)))) return E_FAIL;
  }
  if (FAILED(Check("creating the renderer", Create(CLSID_VideoRenderer, IID_IBaseFilter, &renderer_))))
    return E_FAIL;
  if (FAILED(Check("creating the DMO wrapper", Create(CLSID_DMOWrapperFilter, IID_IBaseFilter, &encoder_))))
    return E_FAIL;
  ComPtr<IDMOWrapperFilter> wrapper;
  if (FAILED(Check("asking the wrapper for IDMOWrapperFilter", encoder_.As(IID_IDMOWrapperFilter, &wrapper))))
    return E_FAIL;
  if (FAILED(Check("binding the video encoder", wrapper->Init(CLSID_VideoEncoderDMO, DMOCATEGORY_VIDEO_ENCODER))))
    return E_FAIL;
  return Check("creating the capture graph builder",
               Create(CLSID_CaptureGraphBuilder, IID_ICaptureGraphBuilder2, &builder_));
}

HRESULT RecordingGraph::AddFilters() {
  struct Named {
    IBaseFilter* filter;
    const char16_t* name;
  };
  const Named filters[] = {{camera_.Get(), u"VideoCapture"},
                           {audio_.Get(), u"AudioCapture"},
                           {renderer_.Get(), u"VideoRenderer"},
                           {encoder_.Get(), u"Video Encoder"}};
  for (const Named& named : filters)
    if (named.filter && FAILED(Check("adding a filter", graph_->AddFilter(named.filter, named.name)))) return E_FAIL;
  return Check("setting the builder's graph", builder_->SetFiltergraph(graph_.Get()));
}

HRESULT RecordingGraph::ChooseCaptureSize(int width, int height) {
  ComPtr<IAMStreamConfig> config;
  if (FAILED(Check("finding the capture stream config",
                   builder_->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, camera_.Get(),
                                           IID_IAMStreamConfig, config.PutVoid()))))
    return E_FAIL;
  int count = 0, size = 0;
  if (FAILED(Check("counting the capture sizes", config->GetNumberOfCapabilities(&count, &size)))) return E_FAIL;
  for (int i = 0; i < count; ++i) {
    AM_MEDIA_TYPE* mt = nullptr;
    VIDEO_STREAM_CONFIG_CAPS caps{};
    if (config->GetStreamCaps(i, &mt, reinterpret_cast<BYTE*>(&caps)) != S_OK || !mt) continue;
    const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(mt->pbFormat);
    const bool wanted = info->bmiHeader.biWidth == width && info->bmiHeader.biHeight == height;
    const HRESULT hr = wanted ? config->SetFormat(mt) : S_FALSE;
    DeleteMediaType(mt);
    if (wanted) return Check("choosing the capture size", hr);
  }
  return Check("finding the capture size", VFW_E_INVALIDMEDIATYPE);
}

HRESULT RecordingGraph::RenderStreams() {
  if (FAILED(Check("rendering the preview", builder_->RenderStream(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, camera_.Get(),
                                                                   nullptr, renderer_.Get()))))
    return E_FAIL;
  if (FAILED(Check("making the multiplexer", builder_->SetOutputFileName(&GUID_AsfOutputType, u"test.asf", mux_.Put(),
                                                                         fileSink_.Put()))))
    return E_FAIL;
  if (FAILED(Check("rendering the video capture", builder_->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video,
                                                                         camera_.Get(), encoder_.Get(), mux_.Get()))))
    return E_FAIL;
  if (!audio_) return S_OK;
  return Check("rendering the audio capture",
               builder_->RenderStream(nullptr, &MEDIATYPE_Audio, audio_.Get(), nullptr, mux_.Get()));
}

HRESULT RecordingGraph::ConfigureHeader() {
  ComPtr<IWMHeaderInfo3> header;
  if (FAILED(Check("asking the multiplexer for IWMHeaderInfo3", mux_.As(IID_IWMHeaderInfo3, &header)))) return E_FAIL;
  static constexpr BYTE kVideoFourCc[] = {'W', 'M', 'V', '2'};
  static constexpr BYTE kPcmTag[] = {0x01, 0x00};
  if (FAILED(Check("adding the video codec",
                   header->AddCodecInfo(u"WMV2 Video", u"Professional", WMT_CODECINFO_VIDEO, 4, kVideoFourCc))))
    return E_FAIL;
  if (audio_ && FAILED(Check("adding the audio codec", header->AddCodecInfo(u"PCM", u"22.050 kHz, 8 Bit, Stereo",
                                                                            WMT_CODECINFO_AUDIO, 2, kPcmTag))))
    return E_FAIL;
  struct Row {
    const char16_t* name;
    const char16_t* value;
    DWORD length;  // 0: the terminated string, as the application passes it
  };
  const Row rows[] = {{u"title", kTitle, 0},
                      {u"author", kAuthor, 0},
                      {u"copyright", kCopyright, 0},
                      {u"description", kDescription, 0},
                      {u"rating", kRating, 0},
                      {u"WMFSDKVersion", u"8.00.00.4486", 26},
                      {u"WMFSDKNeeded", u"0.0.0.0000", 22}};
  for (const Row& row : rows)
    if (FAILED(Check("adding an attribute", AddString(header.Get(), row.name, row.value, row.length)))) return E_FAIL;
  return S_OK;
}

HRESULT RecordingGraph::QueryGraphInterfaces() {
  if (FAILED(Check("asking for IMediaControl", graph_.As(IID_IMediaControl, &control_)))) return E_FAIL;
  if (FAILED(Check("asking for IMediaSeeking", graph_.As(IID_IMediaSeeking, &seeking_)))) return E_FAIL;
  ComPtr<IMediaEvent> events;
  if (FAILED(Check("asking for IMediaEvent", graph_.As(IID_IMediaEvent, &events)))) return E_FAIL;
  events_.emplace(events.Get());
  return S_OK;
}

HRESULT RecordingGraph::RunInto(const std::filesystem::path& file) {
  HRESULT hr = fileSink_->SetFileName(file.u16string().c_str(), nullptr);
  if (FAILED(hr)) return hr;
  hr = control_->Run();
  if (FAILED(hr)) return hr;
  OAFilterState state = State_Stopped;
  hr = control_->GetState(kStateTimeoutMs, &state);
  return FAILED(hr) ? hr : (state == State_Running ? S_OK : E_FAIL);
}

HRESULT RecordingGraph::Pause() {
  HRESULT hr = control_->Pause();
  OAFilterState state = State_Stopped;
  if (SUCCEEDED(hr)) hr = control_->GetState(kStateTimeoutMs, &state);
  return FAILED(hr) ? hr : (state == State_Paused ? S_OK : E_FAIL);
}

HRESULT RecordingGraph::Stop() {
  HRESULT hr = control_->Stop();
  OAFilterState state = State_Running;
  if (SUCCEEDED(hr)) hr = control_->GetState(kStateTimeoutMs, &state);
  // Closed again for the next run, whatever the last requests were.
  if (SUCCEEDED(hr)) hr = ControlCapture(CaptureStreams::All, nullptr, nullptr, 0, 0);
  events_->TakeQueued();
  return FAILED(hr) ? hr : (state == State_Stopped ? S_OK : E_FAIL);
}

int RecordingGraph::StreamCount(CaptureStreams streams) const {
  return streams == CaptureStreams::All && audio_ ? 2 : 1;
}

HRESULT RecordingGraph::ControlCapture(CaptureStreams streams, REFERENCE_TIME* start, REFERENCE_TIME* stop,
                                       WORD startCookie, WORD stopCookie) {
  struct Target {
    const GUID* type;
    IBaseFilter* filter;
  };
  const Target target = streams == CaptureStreams::Video   ? Target{&MEDIATYPE_Video, camera_.Get()}
                        : streams == CaptureStreams::Audio ? Target{&MEDIATYPE_Audio, audio_.Get()}
                                                           : Target{nullptr, nullptr};
  return builder_->ControlStream(&PIN_CATEGORY_CAPTURE, target.type, target.filter, start, stop, startCookie,
                                 stopCookie);
}

HRESULT RecordingGraph::AwaitControlEvents(LONG code, CaptureStreams streams, WORD cookie, int before) {
  const bool came =
      events_->WaitFor(EventMatch(code).Param2(cookie), before + StreamCount(streams), kControlEventTimeout);
  return came ? S_OK : E_ABORT;
}

int RecordingGraph::ControlEventsSoFar(LONG code, WORD cookie) {
  events_->TakeQueued();
  return events_->Count(EventMatch(code).Param2(cookie));
}

HRESULT RecordingGraph::StartRecording(CaptureStreams streams, WORD cookie) {
  const int before = ControlEventsSoFar(EC_STREAM_CONTROL_STARTED, cookie);
  REFERENCE_TIME start = 0;
  REFERENCE_TIME stop = MAXLONGLONG;
  HRESULT hr = ControlCapture(streams, &start, &stop, cookie, static_cast<WORD>(cookie + 1));
  return FAILED(hr) ? hr : AwaitControlEvents(EC_STREAM_CONTROL_STARTED, streams, cookie, before);
}

HRESULT RecordingGraph::RequestStop(CaptureStreams streams, WORD cookie) {
  REFERENCE_TIME start = 0;
  REFERENCE_TIME stop = 0;
  HRESULT hr = seeking_->GetCurrentPosition(&stop);
  return FAILED(hr) ? hr : ControlCapture(streams, &start, &stop, static_cast<WORD>(cookie - 1), cookie);
}

HRESULT RecordingGraph::StopRecording(CaptureStreams streams, WORD cookie) {
  const int before = ControlEventsSoFar(EC_STREAM_CONTROL_STOPPED, cookie);
  HRESULT hr = RequestStop(streams, cookie);
  return FAILED(hr) ? hr : AwaitControlEvents(EC_STREAM_CONTROL_STOPPED, streams, cookie, before);
}

REFERENCE_TIME RecordingGraph::Position() {
  LONGLONG position = 0;
  seeking_->GetCurrentPosition(&position);
  return position;
}

bool RecordingGraph::RecordUntil(REFERENCE_TIME from, std::chrono::milliseconds span) {
  const REFERENCE_TIME until = from + span.count() * 10000;
  return events_->TakeUntil([&] { return Position() >= until; }, span + std::chrono::seconds(5));
}

int RecordingGraph::FramesDrawn() {
  ComPtr<IQualProp> quality;
  int drawn = 0;
  if (SUCCEEDED(renderer_.As(IID_IQualProp, &quality))) quality->get_FramesDrawn(&drawn);
  return drawn;
}

}  // namespace ombrix::media::recording
