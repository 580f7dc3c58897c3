// FrameSink: what a capture stream hands its frames to, on the stream's own thread, and how it
// tells that the stream ended by itself (the camera was unplugged or failed). The views in a
// CapturedFrame are valid only during OnFrame: copy what is kept.
//
// Threads: every call comes from the stream's thread, one at a time. A sink may ask its stream
// to Stop from inside a call (that only asks); it must not Start or destroy the stream there.
#pragma once

#include <cstdint>
#include <span>

#include "media/filters/camera/v4l2/frame_decoder.h"
#include "platform/win/types.h"

namespace ombrix::media::v4l2 {

struct CapturedFrame {
  std::span<const std::uint8_t> yuy2;  // YUYV: the picture, width * height * 2 bytes; empty for MJPG
  int width = 0;
  int height = 0;
  REFERENCE_TIME captureTime = 0;  // CLOCK_MONOTONIC, 100-ns units (see frame_time.h)
  std::uint32_t sequence = 0;      // the driver's frame count
  std::uint32_t lostBefore = 0;    // frames the driver lost just before this one
  std::uint64_t framesLost = 0;    // lost by the driver (sequence gaps) since the stream started
  std::uint64_t framesDropped = 0; // corrupt frames dropped here since the stream started
  // For an MJPG stream: the camera's JPEG unchanged (up to its EOI), and the same made readable
  // everywhere (the standard Huffman tables put in when the camera left them out). Empty for YUYV.
  std::span<const std::uint8_t> cameraJpeg;
  std::span<const std::uint8_t> wholeJpeg;
};

enum class StreamEnd {
  DeviceLost,    // unplugged: ENODEV, or poll reported an error on the node
  DeviceFailed,  // any other failure that leaves the stream unable to go on
};

class FrameSink {
 public:
  virtual void OnFrame(const CapturedFrame& frame) = 0;
  // A frame was dropped as corrupt (never passed to OnFrame).
  virtual void OnFrameDropped(FrameDrop /*reason*/, std::uint32_t /*sequence*/) {}
  // The stream ended by itself; error is the errno behind it. Not called after Stop. The buffers
  // are already given back when this comes.
  virtual void OnStreamEnded(StreamEnd end, int error) = 0;

 protected:
  ~FrameSink() = default;
};

}  // namespace ombrix::media::v4l2
