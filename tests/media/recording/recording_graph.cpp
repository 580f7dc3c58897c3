/*
 * Builds a capture graph out of COM filters and records from it by opening and closing its capture
 * pins while it runs. Build goes through its phases in a fixed order, each one a chain of Step
 * calls that ends at the first failure. RunInto then names a file and runs the graph with the pins
 * still closed, StartRecording and StopRecording send stream-control requests and wait for their
 * events in the log, and Stop closes the pins for the next RunInto. The driving methods use the
 * interfaces Build fetched without a null check, so Build must have succeeded first.
 */
#include "tests/media/recording/recording_graph.h"

#include <cstdio>

#include "media/base/camera.h"
#include "media/base/event_codes.h"
#include "media/base/renderer.h"
#include "platform/com/activation.h"
#include "platform/com/persist.h"
#include "tests/media/support/camera_setup.h"

namespace ombrix::media::recording {
namespace {

// When this wait runs out, AwaitControlEvents turns it into E_ABORT.
constexpr auto kControlEventTimeout = std::chrono::seconds(10);
constexpr LONG kStateTimeoutMs = 10000;

// The iid must be the id of T: PutVoid hands over an untyped pointer, so the compiler can't check
// the pair. COM must be initialized on the calling thread.
template <class T>
HRESULT Create(REFCLSID clsid, REFIID iid, ComPtr<T>* out) {
  return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, out->PutVoid());
}

// The length counts bytes, not characters, which is why the text is passed as BYTE. Stream number
// 0 makes it an attribute of the whole file.
HRESULT AddString(IWMHeaderInfo3* header, const char16_t* name, const char16_t* value, DWORD length) {
  return header->AddAttribute(0, name, nullptr, WMT_TYPE_STRING, 0, reinterpret_cast<const BYTE*>(value), length);
}

}  // namespace

RecordingGraph::~RecordingGraph() {
  // Null when Build stopped before it fetched the interfaces; such a graph was never run through
  // this class.
  if (control_) {
    control_->Stop();
    OAFilterState state = State_Running;
    // Stop may return before the filters have settled, so this waits for the state before anything
    // is released.
    control_->GetState(kStateTimeoutMs, &state);
  }
  // The log holds a reference to the graph's event interface, so it goes before the graph. The
  // members not named here are released after this body, in reverse order of declaration.
  events_.reset();
  builder_.Reset();
  graph_.Reset();
}

// Any success code passes, S_FALSE included. Only the first failure is kept, so a later one can't
// hide the cause: E_FAIL from AddFilter leaves "adding a filter failed: 0x80004005".
bool RecordingGraph::Step(const char* what, HRESULT hr) {
  if (SUCCEEDED(hr)) return true;
  if (failure_.empty()) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08x", static_cast<unsigned>(hr));
    failure_ = std::string(what) + " failed: " + code;
    failedResult_ = hr;
  }
  return false;
}

HRESULT RecordingGraph::Build(const RecordingOptions& options) {
  // The size is chosen once the camera is in the graph but before RenderStreams connects its pins,
  // since a connection settles the media type. The pins are closed after rendering, so that the
  // first run starts with nothing flowing into the file.
  const bool built =
      CreateFilters(options) && AddFilters() &&
      Step("choosing the capture size",
           testing::ChooseCaptureSize(builder_.Get(), camera_.Get(), options.width, options.height)) &&
      RenderStreams() && ConfigureHeader() &&
      Step("holding the capture pins closed", ControlCapture(CaptureStreams::All, nullptr, nullptr, 0, 0)) &&
      QueryGraphInterfaces();
  // Every false above comes out of Step, so failedResult_ then holds a failure code.
  return built ? S_OK : failedResult_;
}

// Each call is an operand of &&, so a later one runs only if those before it succeeded and may use
// their pointers. Without options.audio, audio_ stays null, and the later phases test that pointer
// rather than the options. The DMO wrapper is bound by Init here because it has no pins to connect
// until it hosts an encoder.
bool RecordingGraph::CreateFilters(const RecordingOptions& options) {
  ComPtr<IPersistPropertyBag> audio;
  ComPtr<IDMOWrapperFilter> wrapper;
  return Step("creating the graph", Create(CLSID_FilterGraph, IID_IGraphBuilder, &graph_)) &&
         Step("creating the camera", Create(CLSID_VideoCapture, IID_IBaseFilter, &camera_)) &&
         Step("loading the camera", testing::LoadCamera(camera_.Get(), u"CAM1:")) &&
         (!options.audio || (Step("creating the audio capture", Create(CLSID_AudioRecord, IID_IBaseFilter, &audio_)) &&
                             Step("asking the audio capture for its bag", audio_.As(IID_IPersistPropertyBag, &audio)) &&
                             Step("loading the audio capture", audio->Load(nullptr, nullptr)))) &&
         Step("creating the renderer", Create(CLSID_VideoRenderer, IID_IBaseFilter, &renderer_)) &&
         Step("creating the DMO wrapper", Create(CLSID_DMOWrapperFilter, IID_IBaseFilter, &encoder_)) &&
         Step("asking the wrapper for IDMOWrapperFilter", encoder_.As(IID_IDMOWrapperFilter, &wrapper)) &&
         Step("binding the video encoder", wrapper->Init(CLSID_VideoEncoderDMO, DMOCATEGORY_VIDEO_ENCODER)) &&
         Step("creating the capture graph builder",
              Create(CLSID_CaptureGraphBuilder, IID_ICaptureGraphBuilder2, &builder_));
}

bool RecordingGraph::AddFilters() {
  struct Named {
    IBaseFilter* filter;
    const char16_t* name;
  };
  const Named filters[] = {{camera_.Get(), u"VideoCapture"},
                           {audio_.Get(), u"AudioCapture"},
                           {renderer_.Get(), u"VideoRenderer"},
                           {encoder_.Get(), u"Video Encoder"}};
  // A null filter is the audio capture left out by the options.
  for (const Named& named : filters)
    if (named.filter && !Step("adding a filter", graph_->AddFilter(named.filter, named.name))) return false;
  // Must come before the first RenderStream: without a graph set, the builder makes one of its
  // own, and the filters added above would not be in it.
  return Step("setting the builder's graph", builder_->SetFiltergraph(graph_.Get()));
}

bool RecordingGraph::RenderStreams() {
  // The multiplexer doesn't exist until SetOutputFileName makes it, so that call precedes both
  // capture renders. It also yields the sink through which RunInto replaces "test.asf" with the
  // real name. The audio render gives a null category, leaving the filter and the media type to
  // pick the pin.
  return Step("rendering the preview", builder_->RenderStream(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, camera_.Get(),
                                                              nullptr, renderer_.Get())) &&
         Step("making the multiplexer",
              builder_->SetOutputFileName(&GUID_AsfOutputType, u"test.asf", mux_.Put(), fileSink_.Put())) &&
         Step("rendering the video capture", builder_->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video,
                                                                    camera_.Get(), encoder_.Get(), mux_.Get())) &&
         (!audio_ || Step("rendering the audio capture",
                          builder_->RenderStream(nullptr, &MEDIATYPE_Audio, audio_.Get(), nullptr, mux_.Get())));
}

bool RecordingGraph::ConfigureHeader() {
  ComPtr<IWMHeaderInfo3> header;
  static constexpr BYTE kVideoFourCc[] = {'W', 'M', 'V', '2'};
  static constexpr BYTE kPcmTag[] = {0x01, 0x00};
  // The 4 and the 2 are the byte lengths of the two arrays. MediaInfo shows name and description
  // joined, as in "WMV2 Video - Professional", which the tests compare.
  if (!Step("asking the multiplexer for IWMHeaderInfo3", mux_.As(IID_IWMHeaderInfo3, &header)) ||
      !Step("adding the video codec",
            header->AddCodecInfo(u"WMV2 Video", u"Professional", WMT_CODECINFO_VIDEO, 4, kVideoFourCc)) ||
      (audio_ && !Step("adding the audio codec",
                       header->AddCodecInfo(u"PCM", u"22.050 kHz, 8 Bit, Stereo", WMT_CODECINFO_AUDIO, 2, kPcmTag))))
    return false;
  struct Row {
    const char16_t* name;
    const char16_t* value;
    DWORD length;  // 0: the terminated string, as the application passes it
  };
  // The two explicit lengths are bytes with the terminator: "8.00.00.4486" has 12 characters, so
  // (12 + 1) * 2 = 26, and "0.0.0.0000" has 10, so 22. Changing either text means changing its
  // length.
  const Row rows[] = {{u"title", u"Title of the ASF File", 0},
                      {u"author", u"Author of the ASF File", 0},
                      {u"copyright", u"Copyright of the ASF File", 0},
                      {u"description", u"Description of the ASF File", 0},
                      {u"rating", u"Rating of the ASF File", 0},
                      {u"WMFSDKVersion", u"8.00.00.4486", 26},
                      {u"WMFSDKNeeded", u"0.0.0.0000", 22}};
  for (const Row& row : rows)
    if (!Step("adding an attribute", AddString(header.Get(), row.name, row.value, row.length))) return false;
  return true;
}

bool RecordingGraph::QueryGraphInterfaces() {
  ComPtr<IMediaEvent> events;
  if (!Step("asking for IMediaControl", graph_.As(IID_IMediaControl, &control_)) ||
      !Step("asking for IMediaSeeking", graph_.As(IID_IMediaSeeking, &seeking_)) ||
      !Step("asking for IMediaEvent", graph_.As(IID_IMediaEvent, &events)))
    return false;
  // The log takes its own reference, so the local pointer may go.
  events_.emplace(events.Get());
  return true;
}

// The name is set before Run, while the graph is stopped. GetState can succeed with the change
// still under way, so the state itself is compared; it starts as State_Stopped so that an
// unwritten value can't pass for running.
HRESULT RecordingGraph::RunInto(const std::filesystem::path& file) {
  HRESULT hr = fileSink_->SetFileName(file.u16string().c_str(), nullptr);
  if (FAILED(hr)) return hr;
  hr = control_->Run();
  if (FAILED(hr)) return hr;
  OAFilterState state = State_Stopped;
  hr = control_->GetState(kStateTimeoutMs, &state);
  return FAILED(hr) ? hr : (state == State_Running ? S_OK : E_FAIL);
}

HRESULT RecordingGraph::CreateFileNow(DWORD flags) {
  ComPtr<IFileSinkCreate> create;
  if (HRESULT hr = mux_.As(IID_IFileSinkCreate, &create); FAILED(hr)) return hr;
  return create->CreateNow(flags);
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
  // Taken even after a failure, so that events sent up to the stop are in the log before a test
  // counts them.
  events_->TakeQueued();
  return FAILED(hr) ? hr : (state == State_Stopped ? S_OK : E_FAIL);
}

// Each capture pin sends its own event, so All means two with audio and one without.
int RecordingGraph::StreamCount(CaptureStreams streams) const {
  return streams == CaptureStreams::All && audio_ ? 2 : 1;
}

HRESULT RecordingGraph::ControlCapture(CaptureStreams streams, REFERENCE_TIME* start, REFERENCE_TIME* stop,
                                       WORD startCookie, WORD stopCookie) {
  struct Target {
    const GUID* type;
    IBaseFilter* filter;
  };
  // Audio needs a graph built with audio: audio_ is null otherwise, and a null filter doesn't
  // single out the microphone.
  const Target target = streams == CaptureStreams::Video   ? Target{&MEDIATYPE_Video, camera_.Get()}
                        : streams == CaptureStreams::Audio ? Target{&MEDIATYPE_Audio, audio_.Get()}
                                                           : Target{nullptr, nullptr};
  return builder_->ControlStream(&PIN_CATEGORY_CAPTURE, target.type, target.filter, start, stop, startCookie,
                                 stopCookie);
}

// The log keeps its records across runs, so the target is a total. Starting video with cookie 1 in
// a second run finds before = 1 and waits until the count is 2.
HRESULT RecordingGraph::AwaitControlEvents(LONG code, CaptureStreams streams, WORD cookie, int before) {
  const bool came =
      events_->WaitFor(EventMatch(code).Param2(cookie), before + StreamCount(streams), kControlEventTimeout);
  return came ? S_OK : E_ABORT;
}

int RecordingGraph::ControlEventsSoFar(LONG code, WORD cookie) {
  // Events already queued must be counted as old, or the next wait would take one of them for the
  // answer to its own request.
  events_->TakeQueued();
  return events_->Count(EventMatch(code).Param2(cookie));
}

HRESULT RecordingGraph::StartRecording(CaptureStreams streams, WORD cookie) {
  // Counted before the request, since the event may be queued before ControlStream returns.
  const int before = ControlEventsSoFar(EC_STREAM_CONTROL_STARTED, cookie);
  REFERENCE_TIME start = 0;
  REFERENCE_TIME stop = MAXLONGLONG;
  // The stop gets a cookie of its own, cookie + 1, so a start with 1 pairs with 2. The cast undoes
  // the promotion to int.
  HRESULT hr = ControlCapture(streams, &start, &stop, cookie, static_cast<WORD>(cookie + 1));
  return FAILED(hr) ? hr : AwaitControlEvents(EC_STREAM_CONTROL_STARTED, streams, cookie, before);
}

HRESULT RecordingGraph::RequestStop(CaptureStreams streams, WORD cookie) {
  REFERENCE_TIME start = 0;
  REFERENCE_TIME stop = 0;
  HRESULT hr = seeking_->GetCurrentPosition(&stop);
  // Start 0 is already past and the stop is the position just read, so the stream closes from now
  // on. A stop cookie of 6 gives the start 5.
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
  // Milliseconds to 100-ns units: 1000 ms is 10,000,000. The time-out runs 5 seconds longer than
  // the span, so a graph whose clock stands still ends in false rather than a hang.
  const REFERENCE_TIME until = from + span.count() * 10000;
  return events_->TakeUntil([&] { return Position() >= until; }, span + std::chrono::seconds(5));
}

// Also 0 when the renderer doesn't offer IQualProp, so compare two readings to show that frames
// flow.
int RecordingGraph::FramesDrawn() {
  ComPtr<IQualProp> quality;
  int drawn = 0;
  if (SUCCEEDED(renderer_.As(IID_IQualProp, &quality))) quality->get_FramesDrawn(&drawn);
  return drawn;
}

}  // namespace ombrix::media::recording
