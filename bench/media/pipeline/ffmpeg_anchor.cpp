/*
 * Writes the camera's frames to a headerless raw file and times ffmpeg encoding it. The dump must
 * come first and at the same width and height, since ffmpeg learns the frame size only from the
 * command line. Each rate comes from two ffmpeg runs through the shell, one after the other.
 */
#include "bench/media/pipeline/ffmpeg_anchor.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "media/filters/camera/driver/camera_properties.h"
#include "media/filters/camera/null_camera_device.h"
#include "media/filters/camera/shared_frames.h"
#include "media/filters/camera/video_capabilities.h"

namespace ombrix::media::bench {
namespace {

std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// Wall seconds of one ffmpeg run encoding `frames` frames, or a negative value when it failed.
double TimeFfmpeg(const AnchorRun& run, int frames) {
  const std::string size = std::to_string(run.width) + "x" + std::to_string(run.height);
  // The endless input loop leaves -frames:v alone to set the run's length, and -y lets the second
  // run overwrite the first one's output.
  const std::string command =
      "ffmpeg -nostdin -v error -y -threads 1 -filter_threads 1 -stream_loop -1 -f rawvideo -pix_fmt yuyv422 -s " +
      size + " -framerate 30 -i " + Quoted(run.raw) + " -frames:v " + std::to_string(frames) +
      " -c:v wmv2 -threads 1 -b:v " + std::to_string(run.bitRate) + " -g " + std::to_string(run.keyFrameInterval) +
      " -f asf " + Quoted(run.out);
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(command.c_str());
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  return status == 0 ? elapsed.count() : -1;
}

}  // namespace

bool DumpCameraFrames(int width, int height, int count, const std::filesystem::path& raw) {
  const std::optional<int> device = camera::NullCameraIndexOf(u"CAM1:");
  if (!device) return false;
  camera::SharedFrames frames(*device, std::make_shared<const camera::CameraProperties>());
  const camera::VideoCapability format{width, height, camera::kInterval30Fps};
  std::vector<std::uint8_t> frame(static_cast<size_t>(camera::FrameBytes(format)));
  std::ofstream out(raw, std::ios::binary | std::ios::trunc);
  // A failed open or write turns the stream false, which ends the loop early and becomes the
  // result.
  for (int n = 0; n < count && out; ++n) {
    const REFERENCE_TIME streamTime = n * camera::kInterval30Fps;
    frames.CopyFrame(format, n, {static_cast<std::uint32_t>(n), streamTime}, camera::FrameUse::Stream, frame.data());
    out.write(reinterpret_cast<const char*>(frame.data()), static_cast<std::streamsize>(frame.size()));
  }
  return static_cast<bool>(out);
}

std::optional<double> FfmpegFramesPerSecond(const AnchorRun& run) {
  const double shortRun = TimeFfmpeg(run, run.warmupFrames);
  const double longRun = TimeFfmpeg(run, run.warmupFrames + run.measuredFrames);
  // A failed long run gives -1, never above a valid short time, so the second test catches it too
  // and keeps the divisor positive.
  if (shortRun < 0 || longRun <= shortRun) return std::nullopt;
  // With 30 warm-up and 1500 measured frames, runs of 0.5 s and 5.5 s give 1500 / 5 = 300.
  return run.measuredFrames / (longRun - shortRun);
}

}  // namespace ombrix::media::bench
