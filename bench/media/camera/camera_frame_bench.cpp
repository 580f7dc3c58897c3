// Cost of making one NULL camera frame at each size, at the default settings and with properties
// moved. The camera's budget is a tenth of one core at 1920x1080 and 30 fps, so 3.33 ms a frame;
// each run reports its time as a share of that budget ("budget_ratio", below 1 is within it).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "media/filters/camera/driver/frame_maker.h"

namespace ombrix::media::camera {
namespace {

constexpr double kBudgetSeconds = 0.1 / 30;

struct Settings {
  const char* name;
  CameraSettings (*make)();
};

CameraSettings Defaults() { return CameraSettings::Defaults(); }

// The tables only: brightness, contrast, hue and saturation.
CameraSettings ColourMoved() {
  CameraSettings s = CameraSettings::Defaults();
  s[CameraProperty::Brightness] = 20;
  s[CameraProperty::Contrast] = 120;
  s[CameraProperty::Hue] = 30;
  s[CameraProperty::Saturation] = 140;
  return s;
}

// The sampler without roll: zoomed and panned.
CameraSettings ZoomMoved() {
  CameraSettings s = CameraSettings::Defaults();
  s[CameraProperty::Zoom] = 150;
  s[CameraProperty::Pan] = 40;
  return s;
}

// The sampler: zoomed, panned and rolled.
CameraSettings ViewMoved() {
  CameraSettings s = CameraSettings::Defaults();
  s[CameraProperty::Zoom] = 150;
  s[CameraProperty::Pan] = 40;
  s[CameraProperty::Roll] = 15;
  return s;
}

// The spatial filters: defocused and sharpened.
CameraSettings FiltersMoved() {
  CameraSettings s = CameraSettings::Defaults();
  s[CameraProperty::Focus] = 70;
  s[CameraProperty::Sharpness] = 80;
  return s;
}

void MakeFrames(benchmark::State& state, int width, int height, CameraSettings (*make)()) {
  FrameMaker maker(0, width, height);
  Yuy2Buffer frame(width, height);
  const CameraSettings settings = make();
  std::uint32_t sequence = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    maker.MakeFrame(settings, {sequence, sequence * 333333ll}, frame.View());
    ++sequence;
    benchmark::DoNotOptimize(frame.View().data);
    benchmark::ClobberMemory();
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  state.counters["budget_ratio"] = elapsed.count() / static_cast<double>(state.iterations()) / kBudgetSeconds;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * maker.FrameBytes());
}

const struct {
  int width, height;
} kSizes[] = {{176, 144}, {320, 240}, {640, 480}, {1280, 720}, {1920, 1080}};

const Settings kSettings[] = {{"defaults", Defaults}, {"colour", ColourMoved}, {"zoom", ZoomMoved},
                               {"view", ViewMoved},    {"filters", FiltersMoved}};

const bool kRegistered = [] {
  for (const Settings& settings : kSettings)
    for (const auto& size : kSizes)
      benchmark::RegisterBenchmark(
          ("MakeFrame/" + std::string(settings.name) + "/" + std::to_string(size.width) + "x" +
           std::to_string(size.height))
              .c_str(),
          MakeFrames, size.width, size.height, settings.make)
          ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
}  // namespace ombrix::media::camera
