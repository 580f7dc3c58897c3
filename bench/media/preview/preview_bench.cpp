// The live preview's CPU cost: the NULL camera makes YUY2 frames at 30 fps, the video renderer
// converts each to RGB and presents it to a window of the headless view. For each size the
// process's CPU time over one second of preview is printed beside the CPU time the frame
// converter's YUY2 -> RGB24 conversion alone takes for the same number of frames (at one size,
// so through its libyuv back end), measured in the same run, so the rest (making frames,
// stamping, delivery, the graph) shows as the difference. The program links no display view, so
// the view is the headless one: frames are presented and kept, never drawn.
//
//   preview_cpu_ms_per_s   process CPU time per second of preview (the reported Time)
//   convert_cpu_ms_per_s   YUY2 -> RGB24 conversion alone, for the frames drawn in that second
//   frames_per_s           frames the renderer drew in that second
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <thread>
#include <vector>

#include "media/base/camera.h"
#include "media/base/graph.h"
#include "media/filter_base/media_type.h"
#include "media/filters/camera/video_capture_filter.h"
#include "media/filters/color_converter/frame_converter.h"
#include "media/filters/video_renderer/video_renderer_filter.h"
#include "media/graph/filter_graph.h"
#include "platform/com/apartment.h"
#include "platform/com/com_object.h"
#include "platform/ui/ui.h"

namespace ombrix::media {
namespace {

constexpr WCHAR kOwnerClass[] = u"PreviewBenchOwner";

double CpuSeconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

class CameraBag final : public com::ComObject<CameraBag, IPropertyBag> {
 public:
  static std::span<const com::InterfaceEntry> InterfaceTable() {
    static constexpr com::InterfaceEntry kTable[] = {Entry<IPropertyBag>(IID_IPropertyBag)};
    return kTable;
  }
  HRESULT Read(LPCOLESTR, VARIANT* value, IErrorLog*) override {
    value->vt = VT_BSTR;
    value->bstrVal = SysAllocString(u"CAM1:");
    return S_OK;
  }
  HRESULT Write(LPCOLESTR, VARIANT*) override { return E_NOTIMPL; }
};

// Picks the camera preview pin's capability of this size.
bool SetPreviewSize(IBaseFilter* camera, int width, int height) {
  ComPtr<IPin> pin;
  ComPtr<IAMStreamConfig> config;
  if (FAILED(camera->FindPin(u"Preview", pin.Put())) ||
      FAILED(pin->QueryInterface(IID_IAMStreamConfig, config.PutVoid()))) {
    return false;
  }
  int count = 0;
  int capsSize = 0;
  config->GetNumberOfCapabilities(&count, &capsSize);
  std::vector<BYTE> caps(static_cast<std::size_t>(capsSize));
  for (int i = 0; i < count; ++i) {
    AM_MEDIA_TYPE* raw = nullptr;
    if (FAILED(config->GetStreamCaps(i, &raw, caps.data()))) continue;
    MediaTypeRecord type(raw);
    const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(type->pbFormat);
    if (info->bmiHeader.biWidth == width && info->bmiHeader.biHeight == height) {
      return SUCCEEDED(config->SetFormat(type.get()));
    }
  }
  return false;
}

// Camera -> renderer in a graph, the renderer's window a child of a headless top-level window.
class PreviewGraph {
 public:
  PreviewGraph(int width, int height) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = kOwnerClass;
    RegisterClassW(&wc);
    owner_ = CreateWindowExW(0, kOwnerClass, u"Preview", WS_VISIBLE, 0, 0, width, height, nullptr, nullptr, nullptr,
                             nullptr);
    ComPtr<IPersistPropertyBag> persist;
    ok_ = SUCCEEDED(camera::CreateVideoCapture(IID_IBaseFilter, camera_.PutVoid())) &&
          SUCCEEDED(camera_->QueryInterface(IID_IPersistPropertyBag, persist.PutVoid())) &&
          SUCCEEDED(persist->Load(com::MakeComObject<CameraBag>().Get(), nullptr)) &&
          SetPreviewSize(camera_.Get(), width, height) &&
          SUCCEEDED(CreateVideoRenderer(IID_IBaseFilter, renderer_.PutVoid())) &&
          SUCCEEDED(CreateFilterGraph(IID_IGraphBuilder, graph_.PutVoid())) &&
          SUCCEEDED(graph_->AddFilter(camera_.Get(), u"Video Capture")) &&
          SUCCEEDED(graph_->AddFilter(renderer_.Get(), u"Video Renderer")) && Connect() &&
          SUCCEEDED(graph_->QueryInterface(IID_IMediaControl, control_.PutVoid())) &&
          SUCCEEDED(renderer_->QueryInterface(IID_IQualProp, quality_.PutVoid())) &&
          SUCCEEDED(renderer_->QueryInterface(IID_IVideoWindow, window_.PutVoid())) &&
          SUCCEEDED(window_->put_Owner(reinterpret_cast<OAHWND>(owner_)));
  }
  ~PreviewGraph() {
    if (control_) control_->Stop();
    if (window_) window_->put_Owner(0);
    DestroyWindow(owner_);
  }

  bool Ok() const { return ok_; }

  // Runs the preview for `span`; the process CPU seconds spent and the frames drawn.
  std::pair<double, int> RunFor(std::chrono::milliseconds span) {
    control_->Run();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // past the start-up
    int drawnBefore = 0;
    quality_->get_FramesDrawn(&drawnBefore);
    const double cpuBefore = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    std::this_thread::sleep_for(span);
    const double cpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore;
    int drawn = 0;
    quality_->get_FramesDrawn(&drawn);
    control_->Stop();
    return {cpu, drawn - drawnBefore};
  }

 private:
  bool Connect() {
    ComPtr<IPin> out, in;
    return SUCCEEDED(camera_->FindPin(u"Preview", out.Put())) && SUCCEEDED(renderer_->FindPin(u"Input", in.Put())) &&
           SUCCEEDED(graph_->ConnectDirect(out.Get(), in.Get(), nullptr));
  }

  HWND owner_ = nullptr;
  ComPtr<IBaseFilter> camera_;
  ComPtr<IBaseFilter> renderer_;
  ComPtr<IGraphBuilder> graph_;
  ComPtr<IMediaControl> control_;
  ComPtr<IQualProp> quality_;
  ComPtr<IVideoWindow> window_;
  bool ok_ = false;
};

// The thread CPU seconds of `frames` YUY2 -> RGB24 conversions at this size.
double ConversionCpu(int width, int height, int frames) {
  const PictureFormat from{PixelFormat::Yuy2, width, height};
  const PictureFormat to{PixelFormat::Rgb24, width, height};
  auto converter = FrameConverter::Create(from, to);
  std::vector<std::uint8_t> source(PlaneLayoutOf(from)->bytes);
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i * 7);
  std::vector<std::uint8_t> target(PlaneLayoutOf(to)->bytes);
  const double before = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  for (int i = 0; i < frames; ++i) {
    converter->Convert(source, target);
    benchmark::DoNotOptimize(target.data());
  }
  return CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - before;
}

void BM_PreviewCpuPerSecond(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  {
    PreviewGraph preview(width, height);
    if (!preview.Ok()) {
      state.SkipWithError("the preview graph could not be built");
    }
    double previewCpu = 0;
    double convertCpu = 0;
    double frames = 0;
    for (auto _ : state) {
      const auto [cpu, drawn] = preview.RunFor(std::chrono::seconds(1));
      state.SetIterationTime(cpu);
      previewCpu += cpu;
      convertCpu += ConversionCpu(width, height, drawn);
      frames += drawn;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["preview_cpu_ms_per_s"] = previewCpu * 1000 / runs;
    state.counters["convert_cpu_ms_per_s"] = convertCpu * 1000 / runs;
    state.counters["frames_per_s"] = frames / runs;
  }
  CoUninitialize();
}

BENCHMARK(BM_PreviewCpuPerSecond)
    ->ArgNames({"width", "height"})
    ->Args({640, 480})
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ombrix::media
