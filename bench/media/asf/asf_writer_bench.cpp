// The ASF writer's cost: WMV2 frames and PCM audio written into packets, to memory and to a file,
// beside the wmv2 encoder producing the same frames (the anchor: the writer should be a small
// fraction of it). Items are video frames.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <map>

#include "media/base/clock.h"
#include "media/filters/asf_mux/writer/asf_writer.h"
#include "tests/media/filters/asf_mux/support/test_media.h"

namespace ombrix::media::asf {
namespace {

constexpr int kFps = 30;
constexpr int kFrames = 60;

// Counts the bytes and keeps nothing, so only the writer's own work is measured.
class DiscardingOutput final : public ByteOutput {
 public:
  explicit DiscardingOutput(std::uint64_t* bytes) : bytes_(bytes) {}
  HRESULT Append(std::span<const std::uint8_t> bytes) override {
    *bytes_ += bytes.size();
    return S_OK;
  }
  HRESULT WriteAt(std::uint64_t, std::span<const std::uint8_t>) override { return S_OK; }

 private:
  std::uint64_t* bytes_;
};

struct AudioChunk {
  REFERENCE_TIME time;
  std::vector<std::uint8_t> data;
};

// The PCM of the recording, made once so that only writing is measured.
const std::vector<AudioChunk>& Audio() {
  static const std::vector<AudioChunk> chunks = [] {
    std::vector<AudioChunk> made;
    for (size_t at = 0; at + 2048 <= 44100u * kFrames / kFps; at += 2048)
      made.push_back({static_cast<REFERENCE_TIME>(at) * UNITS_PER_SECOND / 44100, testing::PcmTone(at, 2048)});
    return made;
  }();
  return chunks;
}

// Video and audio in time order, as a capture delivers them.
void Feed(AsfWriter& writer, const testing::EncodedVideo& video) {
  size_t audio = 0;
  for (size_t i = 0; i < video.frames.size(); ++i) {
    const REFERENCE_TIME time = static_cast<REFERENCE_TIME>(i) * video.stream.frameInterval;
    for (; audio < Audio().size() && Audio()[audio].time <= time; ++audio)
      writer.Write(1, Audio()[audio].time, true, Audio()[audio].data);
    writer.Write(0, time, video.frames[i].keyFrame, video.frames[i].data);
  }
}

const testing::EncodedVideo& Video(int width, int height) {
  static std::map<std::pair<int, int>, testing::EncodedVideo> cache;
  auto [it, added] = cache.try_emplace({width, height});
  if (added) it->second = testing::EncodeWmv2(width, height, kFps, kFrames, kFps);
  return it->second;
}

void BM_WriterToMemory(benchmark::State& state) {
  const testing::EncodedVideo& video = Video(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    std::unique_ptr<AsfWriter> writer;
    AsfWriter::Start(testing::CaptureDescription(video.stream), std::make_unique<DiscardingOutput>(&bytes), &writer);
    Feed(*writer, video);
    writer->Finalise();
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void BM_WriterToFile(benchmark::State& state) {
  const testing::EncodedVideo& video = Video(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const auto path = std::filesystem::temp_directory_path() / ("asf-bench-" + std::to_string(getpid()) + ".asf");
  for (auto _ : state) {
    std::unique_ptr<AsfWriter> writer;
    CreateAsfFile(path, testing::CaptureDescription(video.stream), &writer);
    Feed(*writer, video);
    writer->Finalise();
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
  std::filesystem::remove(path);
}

// The anchor: the encoder producing the frames the writer packs.
void BM_Wmv2EncodeAnchor(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(
        testing::EncodeWmv2(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), kFps, kFrames, kFps));
  state.SetItemsProcessed(state.iterations() * kFrames);
}

#define OMBRIX_SIZES ->Args({640, 480})->Args({1280, 720})->Unit(benchmark::kMillisecond)
BENCHMARK(BM_WriterToMemory) OMBRIX_SIZES;
BENCHMARK(BM_WriterToFile) OMBRIX_SIZES;
BENCHMARK(BM_Wmv2EncodeAnchor) OMBRIX_SIZES;

}  // namespace
}  // namespace ombrix::media::asf
