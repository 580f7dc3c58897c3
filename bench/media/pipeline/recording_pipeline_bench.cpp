// Recording pipeline throughput: the NULL camera freed from its 30 fps through the buffering
// filter, the WMV2 encoder and the ASF multiplexer into a file, at 640x480 and 1280x720, in frames
// per second, beside ffmpeg's single-thread wmv2-in-ASF throughput on the camera's own raw frames
// measured in the same run, and their ratios (the goal is at least 0.95). Runs alternate so that a
// change in the machine's load falls on all; the medians are compared.
//
// The camera is freed two ways. With no clock it makes frames as fast as it can, over ten times
// what the encoder takes, and copying them costs memory bandwidth the encoder shares. On a fast
// clock it makes frames at 1.5 times ffmpeg's rate of the same repetition: enough to keep the
// encoder busy without that load, which is how far the path itself falls short of ffmpeg.
//
// Usage: recording_pipeline_bench [repetitions]   (default 9)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bench/media/pipeline/ffmpeg_anchor.h"
#include "bench/media/pipeline/free_running_recording.h"
#include "media/filters/camera/video_capabilities.h"
#include "media/filters/dmo_wrapper/wmv2_parameters.h"
#include "platform/com/apartment.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace ombrix::media;
using namespace ombrix::media::bench;

constexpr double kGoal = 0.95;
constexpr int kWarmupFrames = 30;
constexpr int kDistinctRawFrames = 60;  // ffmpeg reads them in a loop
constexpr double kFastClockHeadroom = 1.5;
constexpr double kNominalFps = 30;

struct Size {
  int width;
  int height;
  int measuredFrames;  // one to two seconds of encoding on one core
};
constexpr Size kSizes[] = {{640, 480, 1500}, {1280, 720, 500}};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// "median (lowest..highest)", so a reader sees how much the machine's load moved the runs.
std::string Spread(const std::vector<double>& values) {
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  char text[64];
  std::snprintf(text, sizeof text, "%.1f fps (%.0f..%.0f)", Median(values), *low, *high);
  return text;
}

// Measures one size; false when a run failed.
bool MeasureSize(const Size& size, int repetitions, const std::filesystem::path& folder) {
  const std::optional<Wmv2Parameters> parameters = Wmv2ParametersFor({size.width, size.height, camera::kInterval30Fps});
  const std::filesystem::path raw = folder / "camera.yuy2";
  if (!parameters || !DumpCameraFrames(size.width, size.height, kDistinctRawFrames, raw)) {
    std::fprintf(stderr, "%dx%d: no encoder parameters or raw frames\n", size.width, size.height);
    return false;
  }
  const PipelineRun ours{.width = size.width,
                         .height = size.height,
                         .warmupFrames = kWarmupFrames,
                         .measuredFrames = size.measuredFrames,
                         .clockRate = 0,
                         .file = folder / "ours.asf"};
  const AnchorRun anchor{.width = size.width,
                         .height = size.height,
                         .warmupFrames = kWarmupFrames,
                         .measuredFrames = size.measuredFrames,
                         .bitRate = parameters->bitRate,
                         .keyFrameInterval = parameters->keyFrameInterval,
                         .raw = raw,
                         .out = folder / "ffmpeg.asf"};
  std::vector<double> unpacedFps, fastClockFps, ffmpegFps;
  for (int i = 0; i < repetitions; ++i) {
    const std::optional<double> ffmpeg = FfmpegFramesPerSecond(anchor);
    if (!ffmpeg) {
      std::fprintf(stderr, "%dx%d: ffmpeg failed\n", size.width, size.height);
      return false;
    }
    ffmpegFps.push_back(*ffmpeg);
    std::printf("  %dx%d run %d: ffmpeg %7.1f fps", size.width, size.height, i + 1, *ffmpeg);
    for (const double clockRate : {0.0, kFastClockHeadroom * *ffmpeg / kNominalFps}) {
      PipelineRun run = ours;
      run.clockRate = clockRate;
      std::string failure;
      const std::optional<PipelineThroughput> pipeline = MeasureFreeRunningRecording(run, &failure);
      if (!pipeline) {
        std::fprintf(stderr, "\n%dx%d: %s\n", size.width, size.height, failure.c_str());
        return false;
      }
      (clockRate > 0 ? fastClockFps : unpacedFps).push_back(pipeline->framesPerSecond);
      std::printf(", %s %7.1f fps (%lld passed, %lld dropped)", clockRate > 0 ? "fast clock" : "no clock",
                  pipeline->framesPerSecond, pipeline->passed, pipeline->dropped);
    }
    std::printf("\n");
  }
  const double anchorFps = Median(ffmpegFps);
  std::printf("%dx%d: ffmpeg -threads 1 wmv2/asf %s\n", size.width, size.height, Spread(ffmpegFps).c_str());
  for (const auto& [name, fps] : {std::pair{"no clock", &unpacedFps}, std::pair{"fast clock", &fastClockFps}}) {
    const double ratio = Median(*fps) / anchorFps;
    std::printf("%dx%d: ours, %-10s %s, ratio %.3f (goal %.2f: %s)\n", size.width, size.height, name,
                Spread(*fps).c_str(), ratio, kGoal, ratio >= kGoal ? "met" : "short");
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  ombrix::test_support::TempFolder folder;
  if (folder.path().empty() || CoInitializeEx(nullptr, COINIT_MULTITHREADED) < 0) return 1;
  bool ok = true;
  for (const Size& size : kSizes) ok = MeasureSize(size, repetitions, folder.path()) && ok;
  CoUninitialize();
  return ok ? 0 : 1;
}
