// Encoder throughput at 640x480 and 1280x720 from the same raw YUY2 frames: ours (the encode
// session the DMO wrapper runs per sample: conversion to I420 straight into the encoder's picture,
// then the encode) beside libavcodec's wmv2 alone on frames converted beforehand, with the same
// settings. After the runs it prints, per size, the ratio of our throughput to libavcodec's; the
// recording path aims at 0.95 or more. On a busy machine run it with
// --benchmark_enable_random_interleaving=true.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "media/filters/color_converter/frame_converter.h"
#include "media/filters/dmo_wrapper/av_handles.h"
#include "media/filters/dmo_wrapper/video_encode_session.h"
#include "media/filters/dmo_wrapper/wmv2_encoder.h"

namespace {

using namespace ombrix::media;

constexpr REFERENCE_TIME kFrameInterval = 333333;  // 30 fps
constexpr int kDistinctFrames = 30;

// A camera-like YUY2 sequence: gradients, a moving block and sensor noise.
std::vector<std::vector<std::uint8_t>> MakeYuy2Frames(int width, int height) {
  std::vector<std::vector<std::uint8_t>> frames(kDistinctFrames);
  std::uint32_t noise = 12345;
  for (int n = 0; n < kDistinctFrames; ++n) {
    std::vector<std::uint8_t>& frame = frames[n];
    frame.resize(static_cast<std::size_t>(width) * height * 2);
    const int block = height / 6;
    const int blockX = (n * 8) % (width - block);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        noise = noise * 1664525u + 1013904223u;
        int luma = 40 + x * 120 / width + y * 60 / height + static_cast<int>(noise >> 29) - 4;
        if (x >= blockX && x < blockX + block && y >= height / 3 && y < height / 3 + block) luma = 220;
        std::uint8_t* pair = &frame[(static_cast<std::size_t>(y) * width + x) * 2];
        pair[0] = static_cast<std::uint8_t>(std::clamp(luma, 16, 235));
        pair[1] = static_cast<std::uint8_t>((x % 2 == 0) ? 90 + x * 80 / width : 160 - y * 70 / height);
      }
    }
  }
  return frames;
}

ConstPicture Yuy2View(const std::vector<std::uint8_t>& frame, int width) {
  ConstPicture picture;
  picture.planes[0] = frame.data();
  picture.strides[0] = width * 2;
  return picture;
}

std::unique_ptr<FrameConverter> Yuy2ToI420(int width, int height) {
  return FrameConverter::Create({PixelFormat::Yuy2, width, height}, {PixelFormat::I420, width, height});
}

void OursConvertAndEncode(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  const auto frames = MakeYuy2Frames(width, height);
  std::unique_ptr<VideoEncodeSession> session;
  if (VideoEncodeSession::Open({{PixelFormat::Yuy2, width, height}, kFrameInterval, nullptr}, &session) != S_OK) {
    state.SkipWithError("no encode session");
    return;
  }
  Wmv2Packet packet;
  std::int64_t n = 0;
  std::int64_t bytes = 0;
  for (auto _ : state) {
    if (session->EncodeFrame(frames[n % kDistinctFrames], n * kFrameInterval, &packet) != S_OK) {
      state.SkipWithError("encoding failed");
      return;
    }
    bytes += static_cast<std::int64_t>(packet.bytes.size());
    ++n;
  }
  state.SetItemsProcessed(n);
  state.counters["kbit/s"] = benchmark::Counter(static_cast<double>(bytes) * 8 * 30 / 1000 / std::max<std::int64_t>(n, 1));
}

// The conversion alone, into the encoder's picture, to show where our time goes.
void ConversionAlone(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  const auto frames = MakeYuy2Frames(width, height);
  std::unique_ptr<FrameConverter> converter = Yuy2ToI420(width, height);
  std::unique_ptr<Wmv2Encoder> encoder;
  if (!converter || Wmv2Encoder::Open({width, height, kFrameInterval}, &encoder) != S_OK) {
    state.SkipWithError("no converter or encoder");
    return;
  }
  std::int64_t n = 0;
  for (auto _ : state) {
    std::optional<Picture> picture = encoder->PictureToFill();
    if (!picture || converter->Convert(Yuy2View(frames[n % kDistinctFrames], width), *picture) != ConvertStatus::Ok) {
      state.SkipWithError("conversion failed");
      return;
    }
    ++n;
  }
  state.SetItemsProcessed(n);
}

// The same frames converted beforehand, each in a frame of its own, sent to the codec directly.
std::vector<FramePtr> PreconvertedFrames(int width, int height) {
  const auto raw = MakeYuy2Frames(width, height);
  std::unique_ptr<FrameConverter> converter = Yuy2ToI420(width, height);
  std::vector<FramePtr> frames;
  for (const auto& source : raw) {
    FramePtr frame(av_frame_alloc());
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width;
    frame->height = height;
    if (!converter || av_frame_get_buffer(frame.get(), 0) < 0) return {};
    Picture target;
    for (int plane = 0; plane < 3; ++plane) {
      target.planes[plane] = frame->data[plane];
      target.strides[plane] = frame->linesize[plane];
    }
    if (converter->Convert(Yuy2View(source, width), target) != ConvertStatus::Ok) return {};
    frames.push_back(std::move(frame));
  }
  return frames;
}

CodecContextPtr OpenLibavcodecAlone(int width, int height) {
  const std::optional<Wmv2Parameters> parameters = Wmv2ParametersFor({width, height, kFrameInterval});
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_WMV2);
  if (!parameters || !codec) return nullptr;
  CodecContextPtr context(avcodec_alloc_context3(codec));
  context->width = width;
  context->height = height;
  context->pix_fmt = AV_PIX_FMT_YUV420P;
  context->time_base = AVRational{parameters->timeBaseNum, parameters->timeBaseDen};
  context->framerate = AVRational{parameters->timeBaseDen, parameters->timeBaseNum};
  context->thread_count = 1;
  context->bit_rate = parameters->bitRate;
  context->gop_size = parameters->keyFrameInterval;
  context->max_b_frames = 0;
  if (avcodec_open2(context.get(), codec, nullptr) < 0) return nullptr;
  return context;
}

void LibavcodecAlone(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  std::vector<FramePtr> frames = PreconvertedFrames(width, height);
  CodecContextPtr context = OpenLibavcodecAlone(width, height);
  PacketPtr packet(av_packet_alloc());
  if (frames.empty() || !context) {
    state.SkipWithError("no frames or codec");
    return;
  }
  std::int64_t n = 0;
  for (auto _ : state) {
    AVFrame* frame = frames[n % kDistinctFrames].get();
    frame->pts = n;
    if (avcodec_send_frame(context.get(), frame) < 0 || avcodec_receive_packet(context.get(), packet.get()) < 0) {
      state.SkipWithError("encoding failed");
      return;
    }
    av_packet_unref(packet.get());
    ++n;
  }
  state.SetItemsProcessed(n);
}

// Ten seconds of video per run, so rate control has settled; the median of a few runs is compared.
constexpr int kFramesPerRun = 300;
constexpr int kRuns = 5;
BENCHMARK(OursConvertAndEncode)->Args({640, 480})->Args({1280, 720})->Iterations(kFramesPerRun)->Repetitions(kRuns)
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(ConversionAlone)->Args({640, 480})->Args({1280, 720})->Unit(benchmark::kMillisecond);
BENCHMARK(LibavcodecAlone)->Args({640, 480})->Args({1280, 720})->Iterations(kFramesPerRun)->Repetitions(kRuns)
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// Keeps the median CPU time per frame of each benchmark (other work on the machine inflates the
// real time), so main can print the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred) {
        secondsPerFrame_[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedCPUTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    for (const char* size : {"/640/480", "/1280/720"}) {
      const auto ours = secondsPerFrame_.find(std::string("OursConvertAndEncode") + size);
      const auto alone = secondsPerFrame_.find(std::string("LibavcodecAlone") + size);
      if (ours == secondsPerFrame_.end() || alone == secondsPerFrame_.end()) continue;
      std::printf("%s: ours / libavcodec alone throughput = %.3f\n", size + 1, alone->second / ours->second);
    }
  }

 private:
  std::map<std::string, double> secondsPerFrame_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
