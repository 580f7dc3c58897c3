// V4l2CameraFeed: the one stream of a V4L2 camera behind a capture filter, shared by its three
// pins. When the filter leaves Stopped, Start negotiates the format of the pin that leads (the
// capture pin when it is connected, else the preview, else the still pin), readies every
// connected pin for the frames' size and starts the camera; Stop ends the stream before the
// filter is Stopped. On the stream's thread each frame is numbered (frames the camera lost or
// sent corrupt keep their numbers), given its stream time and handed to every connected pin. A
// JPEG stream's frame is decoded here, once, only when a pin formatted YUY2 will send it (a still
// pin only for a trigger): pins formatted MJPG pass the JPEG on, and a preview decodes downstream.
//
// Frame times: the buffer's capture time is on CLOCK_MONOTONIC; the graph's clock need not be
// (a test's clock is not), so a frame's stream time is the filter's stream time now less the
// frame's age on CLOCK_MONOTONIC. Without a clock frames carry no time.
// A camera pulled out while streaming ends the stream by itself: the pins deliver the end of
// their stream (so stream control confirms a later stop at once), the graph gets EC_DEVICE_LOST
// (the filter, 0) and keeps running, without frames until it is stopped; a camera that fails
// otherwise sends EC_ERRORABORT with the failure. Either is said on the debug output.
//
// Lifetime: owned by the filter, made at Load once the pins are; the filter outlives it, and so do
// the pins (the filter's). Threads: Start and Stop on the filter's state changes, one at a time;
// the FrameSink calls on the camera stream's thread, which Stop ends before it returns. What
// that thread reads is set by Start before the stream starts; the numbering is the thread's own.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "media/filter_base/base_filter.h"
#include "media/filters/camera/v4l2/frame_sink.h"
#include "media/filters/camera/v4l2/sequence_gaps.h"
#include "media/filters/camera/v4l2/v4l2_camera.h"
#include "media/filters/camera/v4l2_camera_pin.h"
#include "media/filters/camera/v4l2_capabilities.h"

namespace ombrix::media {
class FrameConverter;
}

namespace ombrix::media::camera {

class V4l2CameraFeed final : public v4l2::FrameSink {
 public:
  struct Pins {
    V4l2CameraPin* preview;
    V4l2CameraPin* capture;
    V4l2CameraPin* still;
  };

  V4l2CameraFeed(BaseFilter& filter, std::shared_ptr<v4l2::V4l2Camera> camera,
                 std::shared_ptr<const V4l2Capabilities> capabilities, Pins pins);
  ~V4l2CameraFeed();
  V4l2CameraFeed(const V4l2CameraFeed&) = delete;
  V4l2CameraFeed& operator=(const V4l2CameraFeed&) = delete;

  // S_OK, also when no pin is connected (nothing streams then); VFW_E_INVALIDMEDIATYPE when the
  // leading pin's format is no mode of the camera, or a pin formatted MJPG is not of the stream's
  // format and size; the negotiation's or the camera's failure
  // (HRESULT_FROM_WIN32 of an unplugged or busy camera); E_OUTOFMEMORY when a pin's scaler or
  // the JPEG decoder cannot be made. Nothing streams after a failure.
  HRESULT Start();
  void Stop();

  void OnFrame(const v4l2::CapturedFrame& frame) override;
  void OnFrameDropped(v4l2::FrameDrop reason, std::uint32_t sequence) override;
  void OnStreamEnded(v4l2::StreamEnd end, int error) override;

 private:
  struct Numbered {
    std::int64_t number;
    std::int64_t lostBefore;  // frames that never came just before this one
  };
  std::vector<V4l2CameraPin*> ConnectedPins() const;
  HRESULT PrepareJpegDecoding(const v4l2::NegotiatedFormat& format, const std::vector<V4l2CameraPin*>& connected);
  // False when the frame had to be decoded and did not decode.
  bool DecodeIfNeeded(std::int64_t number, v4l2::CapturedFrame* picture);
  Numbered Number(std::uint32_t sequence);
  void CountNeverCame(const Numbered& numbered);
  std::optional<REFERENCE_TIME> StreamTimeOf(REFERENCE_TIME captureTime) const;

  BaseFilter& filter_;
  const std::shared_ptr<v4l2::V4l2Camera> camera_;
  const std::shared_ptr<const V4l2Capabilities> capabilities_;
  const Pins pins_;

  std::vector<V4l2CameraPin*> streaming_;        // the connected pins; set by Start
  v4l2::SequenceGaps gaps_;                      // stream thread
  std::int64_t nextNumber_ = 0;                  // stream thread
  std::unique_ptr<FrameConverter> jpegDecoder_;  // set by Start for a JPEG stream with YUY2 pins
  std::vector<std::uint8_t> decoded_;            // stream thread: the last decoded picture
};

}  // namespace ombrix::media::camera
