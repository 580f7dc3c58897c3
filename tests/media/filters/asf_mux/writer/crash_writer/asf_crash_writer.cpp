// asf_crash_writer FILE PACKETS
//
// Records video and audio into FILE without ever finalising it. Once PACKETS data packets are in
// the file it prints "ready" and goes on writing, so a SIGKILL sent on that line cuts the file in
// the middle of a recording. After a bounded amount it stops writing and waits to be killed.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "media/filters/asf_mux/writer/asf_writer.h"
#include "tests/media/filters/asf_mux/support/test_media.h"

using namespace ombrix::media::asf;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: asf_crash_writer FILE PACKETS\n");
    return 2;
  }
  const std::uint64_t readyAt = std::strtoull(argv[2], nullptr, 10);
  constexpr int kFps = 15;
  constexpr int kCycle = 30;  // frames encoded once and repeated; each cycle starts on a key frame
  constexpr size_t kAudioChunk = 2048;
  testing::EncodedVideo video = testing::EncodeWmv2(176, 144, kFps, kCycle, 15);
  std::unique_ptr<AsfWriter> writer;
  if (FAILED(CreateAsfFile(argv[1], testing::CaptureDescription(video.stream), &writer))) return 1;

  bool announced = false;
  size_t audioBytes = 0;
  for (int frame = 0; frame < 3000; ++frame) {
    const REFERENCE_TIME time = REFERENCE_TIME{frame} * video.stream.frameInterval;
    const testing::EncodedFrame& encoded = video.frames[static_cast<size_t>(frame % kCycle)];
    if (writer->Write(0, time, encoded.keyFrame, encoded.data) != S_OK) return 1;
    while (REFERENCE_TIME(audioBytes) * 10'000'000 / 44100 <= time) {
      if (writer->Write(1, REFERENCE_TIME(audioBytes) * 10'000'000 / 44100, true,
                        testing::PcmTone(audioBytes, kAudioChunk)) != S_OK)
        return 1;
      audioBytes += kAudioChunk;
    }
    if (!announced && writer->packetCount() >= readyAt) {
      std::printf("ready\n");
      std::fflush(stdout);
      announced = true;
    }
  }
  for (;;) pause();
}
