// RecordingGraph: the capture graph built and driven the way the application records, entirely
// through the object model: the camera loaded from a property bag naming "CAM1:", the encoder
// hosted by the DMO wrapper, optionally the audio capture filter, the renderer on the preview,
// the capture graph builder's ASF multiplexer with the header's codec entries and attributes,
// and the capture pins held closed by stream control until a recording starts.
//
// Lifetime: one per test; the destructor stops the graph and releases the builder before the
// graph and the filters, as the application's teardown does. Threads: the test's thread only
// (the graph's streaming threads are its own).
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "media/base/encoder.h"
#include "media/base/graph.h"
#include "media/base/media_event.h"
#include "media/base/seeking.h"
#include "media/base/sinks.h"
#include "tests/media/recording/media_event_log.h"

namespace ombrix::media::recording {

struct RecordingOptions {
  int width = 640;
  int height = 480;
  bool audio = false;
};

// Which capture streams a stream-control call addresses: the camera's, the microphone's, or
// every capture pin of the graph (a null filter and type).
enum class CaptureStreams { Video, Audio, All };

class RecordingGraph {
 public:
  RecordingGraph() = default;
  ~RecordingGraph();
  RecordingGraph(const RecordingGraph&) = delete;
  RecordingGraph& operator=(const RecordingGraph&) = delete;

  // Builds the whole graph, stopped, with the capture pins closed. S_OK, or the first failure,
  // whose step Failure() names.
  HRESULT Build(const RecordingOptions& options);
  const std::string& Failure() const { return failure_; }

  // The multiplexer's next file, then Run. S_OK or the first failure.
  HRESULT RunInto(const std::filesystem::path& file);
  // Has the multiplexer create that file now (IFileSinkCreate::CreateNow with `flags`), as the
  // application does on the running graph before it opens the capture streams. The call's result.
  HRESULT CreateFileNow(DWORD flags);
  HRESULT Pause();
  // Stops the graph (which completes the file), closes the capture pins again for the next run
  // and takes the events left.
  HRESULT Stop();

  // Opens the streams from now on (start 0, no stop) and waits for one new
  // EC_STREAM_CONTROL_STARTED with `cookie` per stream. S_OK, the call's failure, or E_ABORT
  // when the events did not come within the time-out.
  HRESULT StartRecording(CaptureStreams streams, WORD cookie);
  // Closes the streams at the current position (the start cookie is cookie - 1). S_OK or the
  // failure of the position or of the call.
  HRESULT RequestStop(CaptureStreams streams, WORD cookie);
  // RequestStop, then waits for one new EC_STREAM_CONTROL_STOPPED with `cookie` per stream. S_OK,
  // the failure, or E_ABORT when the events did not come within the time-out.
  HRESULT StopRecording(CaptureStreams streams, WORD cookie);

  // Stream time now (100-ns units).
  REFERENCE_TIME Position();
  // Takes events until the stream time is `span` past `from`; false on a time-out.
  bool RecordUntil(REFERENCE_TIME from, std::chrono::milliseconds span);

  // Frames the renderer has drawn since the graph last started.
  int FramesDrawn();

  MediaEventLog& Events() { return *events_; }
  IMediaControl* Control() { return control_.Get(); }

 private:
  // Records the first failure; true when hr is a success.
  bool Step(const char* what, HRESULT hr);
  bool CreateFilters(const RecordingOptions& options);
  bool AddFilters();
  bool RenderStreams();
  bool ConfigureHeader();
  bool QueryGraphInterfaces();
  int StreamCount(CaptureStreams streams) const;
  HRESULT ControlCapture(CaptureStreams streams, REFERENCE_TIME* start, REFERENCE_TIME* stop, WORD startCookie,
                         WORD stopCookie);
  // The events of that code and cookie taken so far, the queued ones included.
  int ControlEventsSoFar(LONG code, WORD cookie);
  // Waits until one more such event per stream than `before` has come.
  HRESULT AwaitControlEvents(LONG code, CaptureStreams streams, WORD cookie, int before);

  std::string failure_;
  HRESULT failedResult_ = S_OK;
  ComPtr<IGraphBuilder> graph_;
  ComPtr<IBaseFilter> camera_;
  ComPtr<IBaseFilter> audio_;
  ComPtr<IBaseFilter> renderer_;
  ComPtr<IBaseFilter> encoder_;
  ComPtr<IBaseFilter> mux_;
  ComPtr<IFileSinkFilter> fileSink_;
  ComPtr<ICaptureGraphBuilder2> builder_;
  ComPtr<IMediaControl> control_;
  ComPtr<IMediaSeeking> seeking_;
  std::optional<MediaEventLog> events_;
};

}  // namespace ombrix::media::recording
