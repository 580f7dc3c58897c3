// Still capture costs: JPEG encoding of one YUY2 frame at the camera's still sizes and the three
// quality levels, and a whole still as the sink makes it (encode, write under a temporary name,
// move into place) in a temporary folder. Each run also reports its time as a share of one 30 fps
// frame interval ("frame_ratio").
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "media/base/sinks.h"
#include "media/filters/still_sink/jpeg_encoder.h"
#include "media/filters/still_sink/still_destination.h"
#include "platform/win/wstring.h"

namespace ombrix::media::still {
namespace {

constexpr double kFrameIntervalSeconds = 1.0 / 30;

// A camera-like frame: smooth gradients with a little noise, so JPEG has detail to keep.
std::vector<BYTE> MakeYuy2Frame(int width, int height) {
  std::vector<BYTE> frame(RawPictureBytes(RawLayout::Yuy2, width, height));
  std::uint32_t noise = 12345;
  BYTE* p = frame.data();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; x += 2, p += 4) {
      noise = noise * 1664525u + 1013904223u;
      const int n = static_cast<int>(noise >> 28);
      p[0] = static_cast<BYTE>(16 + (x * 200 / width) + n);
      p[1] = static_cast<BYTE>(128 + (y * 100 / height) - 50);
      p[2] = static_cast<BYTE>(16 + ((x + 1) * 200 / width) + (n ^ 5));
      p[3] = static_cast<BYTE>(128 + (x * 100 / width) - 50);
    }
  return frame;
}

void ReportFrameRatio(benchmark::State& state) {
  state.counters["frame_ratio"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kFrameIntervalSeconds,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_EncodeYuy2(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  const int quality = static_cast<int>(state.range(2));
  const std::vector<BYTE> frame = MakeYuy2Frame(width, height);
  const RawPicture picture{RawLayout::Yuy2, width, height, false, frame};
  JpegEncoder encoder;
  std::span<const BYTE> jpeg;
  for (auto _ : state) {
    if (FAILED(encoder.Encode(picture, quality, &jpeg))) state.SkipWithError("encode failed");
    benchmark::DoNotOptimize(jpeg.data());
  }
  state.counters["jpeg_bytes"] = static_cast<double>(jpeg.size());
  ReportFrameRatio(state);
}
BENCHMARK(BM_EncodeYuy2)
    ->ArgNames({"width", "height", "quality"})
    ->ArgsProduct({{640}, {480}, {25, 65, 90}})
    ->ArgsProduct({{1920}, {1080}, {25, 65, 90}})
    ->Unit(benchmark::kMillisecond);

void BM_WholeStill(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  const std::vector<BYTE> frame = MakeYuy2Frame(width, height);
  const RawPicture picture{RawLayout::Yuy2, width, height, false, frame};
  std::string folder = (std::filesystem::temp_directory_path() / "ombrix-still-bench-XXXXXX").string();
  if (!mkdtemp(folder.data())) return state.SkipWithError("no temporary folder");
  const StillNaming naming{Utf8ToWide(folder + "/still.jpg"), AM_FILE_OVERWRITE};
  JpegEncoder encoder;
  for (auto _ : state) {
    std::span<const BYTE> jpeg;
    if (FAILED(encoder.Encode(picture, 90, &jpeg)) || FAILED(SaveStill(naming, jpeg).result))
      state.SkipWithError("still failed");
  }
  ReportFrameRatio(state);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_WholeStill)->ArgNames({"width", "height"})->Args({640, 480})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ombrix::media::still
