// Still capture from trigger to file-completed event, triggered at random points of the frame
// interval, in a running graph with the NULL camera's still pin feeding the still image sink, on
// the graph's real-time clock. The budget is counted in 30 fps frame intervals on top of the JPEG
// encode time (measured here on the camera's own picture of the same size): median at most 0.6,
// worst at most 1.1. Each run reports "median_over_encode" and "worst_over_encode" in frame
// intervals, and the encode time it subtracted.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>
#include <vector>

#include "media/base/camera.h"
#include "media/base/event_codes.h"
#include "media/base/graph.h"
#include "media/base/media_event.h"
#include "media/base/sinks.h"
#include "media/filters/camera/driver/frame_maker.h"
#include "media/filters/camera/video_capture_filter.h"
#include "media/filters/still_sink/jpeg_encoder.h"
#include "media/filters/still_sink/still_image_sink.h"
#include "media/graph/filter_graph.h"
#include "platform/win/wstring.h"
#include "tests/media/support/camera_setup.h"

namespace ombrix::media::still {
namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrameIntervalSeconds = 1.0 / 30;

template <class Interface>
ComPtr<Interface> Query(IUnknown* object, REFIID iid) {
  ComPtr<Interface> result;
  object->QueryInterface(iid, result.PutVoid());
  return result;
}

// Chooses the still capability of this size on the camera's still pin.
bool ChooseStillSize(IPin* stillPin, int width, int height) {
  auto config = Query<IAMStreamConfig>(stillPin, IID_IAMStreamConfig);
  int count = 0;
  int size = 0;
  if (!config || FAILED(config->GetNumberOfCapabilities(&count, &size))) return false;
  for (int i = 0; i < count; ++i) {
    BYTE caps[STREAM_CONFIG_CAPS_BYTES];
    AM_MEDIA_TYPE* mt = nullptr;
    if (config->GetStreamCaps(i, &mt, caps) != S_OK) continue;
    MediaTypeRecord owned(mt);
    const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(mt->pbFormat);
    if (info->bmiHeader.biWidth == width && info->bmiHeader.biHeight == height) return config->SetFormat(mt) == S_OK;
  }
  return false;
}

// The encode time of the camera's own picture at this size: a flat picture would encode faster
// and leave part of the encode in the margin.
double EncodeSeconds(int width, int height) {
  camera::FrameMaker maker(0, width, height);
  std::vector<BYTE> frame(maker.FrameBytes());
  maker.MakePicture(camera::CameraSettings::Defaults(), 0,
                    {frame.data(), width, height, static_cast<std::ptrdiff_t>(width) * 2});
  JpegEncoder encoder;
  std::span<const BYTE> jpeg;
  const RawPicture picture{RawLayout::Yuy2, width, height, false, frame};
  encoder.Encode(picture, 90, &jpeg);  // warm: the buffers exist from here on
  const int runs = 10;
  const auto start = Clock::now();
  for (int i = 0; i < runs; ++i) encoder.Encode(picture, 90, &jpeg);
  return std::chrono::duration<double>(Clock::now() - start).count() / runs;
}

// Waits for the next file-completed event; false after ten seconds.
bool WaitForFileCompleted(IMediaEvent* events) {
  LONG code = 0;
  LONG_PTR param1 = 0;
  LONG_PTR param2 = 0;
  while (SUCCEEDED(events->GetEvent(&code, &param1, &param2, 10000))) {
    events->FreeEventParams(code, param1, param2);
    if (code == EC_CAP_FILE_COMPLETED) return param1 != 0;
  }
  return false;
}

void BM_TriggerToFileCompleted(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  std::string folder = (std::filesystem::temp_directory_path() / "ombrix-still-trigger-XXXXXX").string();
  if (!mkdtemp(folder.data())) return state.SkipWithError("no temporary folder");

  ComPtr<IBaseFilter> camera;
  ComPtr<IBaseFilter> sink;
  ComPtr<IGraphBuilder> graph;
  camera::CreateVideoCapture(IID_IBaseFilter, camera.PutVoid());
  CreateStillImageSink(IID_IBaseFilter, sink.PutVoid());
  CreateFilterGraph(IID_IGraphBuilder, graph.PutVoid());
  ComPtr<IPin> stillPin;
  ComPtr<IPin> input;
  if (!camera || !sink || !graph ||
      FAILED(media::testing::LoadCamera(camera.Get(), u"CAM1:")) ||
      FAILED(camera->FindPin(u"Still", stillPin.Put())) || FAILED(sink->FindPin(u"Input", input.Put())) ||
      !ChooseStillSize(stillPin.Get(), width, height) || FAILED(graph->AddFilter(camera.Get(), u"Video Capture")) ||
      FAILED(graph->AddFilter(sink.Get(), u"Still Sink")) ||
      FAILED(graph->ConnectDirect(stillPin.Get(), input.Get(), nullptr)))
    return state.SkipWithError("graph not built");
  auto files = Query<IFileSinkFilter2>(sink.Get(), IID_IFileSinkFilter2);
  files->SetMode(AM_FILE_OVERWRITE);
  files->SetFileName(Utf8ToWide(folder + "/still.jpg").c_str(), nullptr);
  auto control = Query<IMediaControl>(graph.Get(), IID_IMediaControl);
  auto events = Query<IMediaEvent>(graph.Get(), IID_IMediaEvent);
  auto trigger = Query<IAMVideoControl>(camera.Get(), IID_IAMVideoControl);
  control->Run();

  // Triggers come at any point of a frame interval, as a user's do; one right after each event
  // would always wait a whole interval.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> phaseMicroseconds(0, static_cast<int>(kFrameIntervalSeconds * 1e6));
  std::vector<double> latencies;
  for (auto _ : state) {
    std::this_thread::sleep_for(std::chrono::microseconds(phaseMicroseconds(random)));
    const auto start = Clock::now();
    if (FAILED(trigger->SetMode(stillPin.Get(), VideoControlFlag_Trigger)) || !WaitForFileCompleted(events.Get())) {
      state.SkipWithError("no still");
      break;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    latencies.push_back(seconds);
  }
  control->Stop();
  std::filesystem::remove_all(folder);
  if (latencies.empty()) return;

  std::sort(latencies.begin(), latencies.end());
  const double encode = EncodeSeconds(width, height);
  state.counters["encode_ms"] = encode * 1000;
  state.counters["median_over_encode"] = (latencies[latencies.size() / 2] - encode) / kFrameIntervalSeconds;
  state.counters["worst_over_encode"] = (latencies.back() - encode) / kFrameIntervalSeconds;
}
BENCHMARK(BM_TriggerToFileCompleted)
    ->ArgNames({"width", "height"})
    ->Args({640, 480})
    ->Args({1920, 1080})
    ->Iterations(60)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ombrix::media::still
