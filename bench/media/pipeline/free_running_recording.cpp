/*
 * Builds a camera, encoder and ASF writer graph, runs it until enough frames have passed the
 * buffering filter, and turns the time taken into frames per second. Build must succeed before
 * Measure, which uses the control and event interfaces that Build obtains last. Frames are counted
 * only from graph events, which TakeEvent reads on the calling thread. Failed steps are named in
 * the caller's string through Step.
 */
#include "bench/media/pipeline/free_running_recording.h"

#include <chrono>

#include "bench/media/pipeline/scaled_clock.h"
#include "media/base/camera.h"
#include "media/base/encoder.h"
#include "media/base/event_codes.h"
#include "media/base/graph.h"
#include "media/base/media_event.h"
#include "media/base/sinks.h"
#include "platform/com/activation.h"
#include "platform/com/com_object.h"
#include "tests/media/support/camera_setup.h"

namespace ombrix::media::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Long enough for the slowest size on a busy machine; a stall beyond it is a failure.
constexpr LONG kEventWaitMs = 5000;
constexpr LONG kStateTimeoutMs = 10000;

template <class T>
HRESULT Create(REFCLSID clsid, REFIID iid, ComPtr<T>* out) {
  return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, out->PutVoid());
}

class Pipeline {
 public:
  ~Pipeline() {
    // Measure can return early with the graph still running, so it is stopped before the filters
    // are released.
    if (control_) control_->Stop();
    builder_.Reset();
    graph_.Reset();
  }

  bool Build(const PipelineRun& run, std::string* failure) {
    failure_ = failure;
    // The chain stops at the first failure, and its order matters: AddFilters gives builder_ its
    // graph before the steps that build with it, and RenderCapture sets the fileSink_ that
    // SetFileName is called on.
    return Step("creating the filters", CreateFilters()) && Step("adding the filters", AddFilters(run.clockRate)) &&
           Step("choosing the capture size",
                testing::ChooseCaptureSize(builder_.Get(), camera_.Get(), run.width, run.height)) &&
           Step("rendering the capture stream", RenderCapture()) &&
           Step("naming the file", fileSink_->SetFileName(run.file.u16string().c_str(), nullptr)) &&
           Step("asking for IMediaControl", graph_.As(IID_IMediaControl, &control_)) &&
           Step("asking for IMediaEvent", graph_.As(IID_IMediaEvent, &events_));
  }

  std::optional<PipelineThroughput> Measure(const PipelineRun& run) {
    if (!Step("running the graph", control_->Run())) return std::nullopt;
    PipelineThroughput result;
    std::optional<Clock::time_point> started;
    while (result.passed < run.warmupFrames + run.measuredFrames) {
      // Checked before the next event is taken, so timing starts once warmupFrames are counted.
      // With 30 and 1500 the loop ends at 1530, and 1500 frames in 1.5 s give 1000 fps.
      if (!started && result.passed >= run.warmupFrames) started = Clock::now();
      // The wait limit applies to each event, not to the whole run, so a drop also renews it.
      if (!TakeEvent(&result)) return Fail("waiting for samples");
    }
    const std::chrono::duration<double> elapsed = Clock::now() - *started;
    result.framesPerSecond = run.measuredFrames / elapsed.count();
    if (!Step("stopping the graph", control_->Stop())) return std::nullopt;
    OAFilterState state = State_Running;
    control_->GetState(kStateTimeoutMs, &state);
    // Events still queued after the stop are added to the totals without waiting; the rate is
    // already fixed.
    while (TakeEvent(&result, 0)) {
    }
    return result;
  }

 private:
  bool Step(const char* what, HRESULT hr) {
    if (SUCCEEDED(hr)) return true;
    // The code is written in decimal, so E_ABORT (0x80004004) reads 2147500036.
    if (failure_) *failure_ = std::string(what) + " failed: " + std::to_string(static_cast<unsigned>(hr));
    return false;
  }
  std::nullopt_t Fail(const char* what) {
    Step(what, E_ABORT);
    return std::nullopt;
  }

  HRESULT CreateFilters() {
    ComPtr<IDMOWrapperFilter> wrapper;
    HRESULT hr = Create(CLSID_FilterGraph, IID_IGraphBuilder, &graph_);
    if (SUCCEEDED(hr)) hr = Create(CLSID_VideoCapture, IID_IBaseFilter, &camera_);
    if (SUCCEEDED(hr)) hr = testing::LoadCamera(camera_.Get(), u"CAM1:");
    if (SUCCEEDED(hr)) hr = Create(CLSID_DMOWrapperFilter, IID_IBaseFilter, &encoder_);
    if (SUCCEEDED(hr)) hr = encoder_.As(IID_IDMOWrapperFilter, &wrapper);
    if (SUCCEEDED(hr)) hr = wrapper->Init(CLSID_VideoEncoderDMO, DMOCATEGORY_VIDEO_ENCODER);
    if (SUCCEEDED(hr)) hr = Create(CLSID_CaptureGraphBuilder, IID_ICaptureGraphBuilder2, &builder_);
    return hr;
  }

  HRESULT AddFilters(double clockRate) {
    HRESULT hr = graph_->AddFilter(camera_.Get(), u"VideoCapture");
    // The graph handed the camera its own clock; without one the capture pin runs free.
    ComPtr<IReferenceClock> clock;
    // A rate of 0 or less leaves the pointer null, so ScaledClock gets only positive rates.
    if (clockRate > 0) clock = com::MakeComObject<ScaledClock>(clockRate);
    if (SUCCEEDED(hr)) hr = camera_->SetSyncSource(clock.Get());
    if (SUCCEEDED(hr)) hr = graph_->AddFilter(encoder_.Get(), u"Video Encoder");
    if (SUCCEEDED(hr)) hr = builder_->SetFiltergraph(graph_.Get());
    return hr;
  }

  HRESULT RenderCapture() {
    // Yields the multiplexer and file writer; Build replaces this file name before the graph runs.
    HRESULT hr = builder_->SetOutputFileName(&GUID_AsfOutputType, u"pipeline.asf", mux_.Put(), fileSink_.Put());
    if (SUCCEEDED(hr))
      hr = builder_->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, camera_.Get(), encoder_.Get(), mux_.Get());
    return hr;
  }

  // One event within waitMs, counted into *result; false when none came.
  bool TakeEvent(PipelineThroughput* result, LONG waitMs = kEventWaitMs) {
    LONG code = 0;
    LONG_PTR param1 = 0, param2 = 0;
    // A wait that runs out does not give S_OK. Events with other codes still return true and are
    // just freed.
    if (events_->GetEvent(&code, &param1, &param2, waitMs) != S_OK) return false;
    if (code == EC_BUFFERING_SAMPLE_PROCESSED) ++result->passed;
    if (code == EC_BUFFERING_BUFFER_FULL) ++result->dropped;
    events_->FreeEventParams(code, param1, param2);
    return true;
  }

  std::string* failure_ = nullptr;
  ComPtr<IGraphBuilder> graph_;
  ComPtr<IBaseFilter> camera_;
  ComPtr<IBaseFilter> encoder_;
  ComPtr<IBaseFilter> mux_;
  ComPtr<IFileSinkFilter> fileSink_;
  ComPtr<ICaptureGraphBuilder2> builder_;
  ComPtr<IMediaControl> control_;
  ComPtr<IMediaEvent> events_;
};

}  // namespace

// The graph lives only for this call: the Pipeline destructor stops and releases it on either
// return.
std::optional<PipelineThroughput> MeasureFreeRunningRecording(const PipelineRun& run, std::string* failure) {
  Pipeline pipeline;
  if (!pipeline.Build(run, failure)) return std::nullopt;
  return pipeline.Measure(run);
}

}  // namespace ombrix::media::bench
