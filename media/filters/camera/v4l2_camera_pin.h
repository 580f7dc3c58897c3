// V4l2CameraPin: one output pin of a V4L2 camera (preview, capture or still). The camera has one
// stream (V4l2CameraFeed): its thread hands every frame to each pin, and a pin that is running
// copies it into a free sample of its own and delivers it, so preview and capture show the same
// frames. A pin formatted MJPG sends the camera's JPEG as it came (with the standard tables put
// in when it had none), so it needs an MJPG stream of its size (a still pin: of any size, which
// the still image sink scales); a YUY2 pin takes the
// stream's YUY2, or the picture the feed decoded from the JPEG when it asked for one
// (NeedsRawFrame), scaled when its size is not the stream's.
// Preview and capture drop a frame when downstream has no free buffer; the still pin sends a
// frame only for a pending trigger, one per trigger, and keeps the trigger for the next frame
// when it has no free buffer, so the stream's thread never waits for anyone's buffer. A trigger
// is served by a frame the feed starts handing out after it, never by one the preview may
// already show. A still pin formatted MJPG so hands the still image sink the camera's own JPEG.
//
// Times: a sample covers [t, t + the pin's frame interval) in stream time, t being when the camera
// captured the frame (the feed works it out through the graph's clock); its media time is the
// frame's number since the stream started, counting the frames the camera lost, so a gap in media
// times is a lost frame downstream too. Frames captured before the filter last started running,
// or not after the last one sent, are not sent, so times rise across a pause.
// Formats: IAMStreamConfig offers the camera's capabilities (v4l2_capabilities.h); SetFormat on an
// unconnected pin negotiates the camera at once and chooses the format the driver really set
// (read back), the only type the next connection may use; GetFormat gives the connection's type,
// else the chosen one, else the first capability. The preview follows the capture pin's choice
// while it has none of its own.
//
// Lifetime: owned by the filter (made at Load); the capabilities and the camera are shared with
// the feed. Threads: IAMStreamConfig and TriggerStill from any thread; PrepareStream from the
// filter's state change while the camera is stopped; DeliverFrame and CountLost on the stream's
// thread. No lock of the pin's own: what the stream's thread reads is set before the stream
// starts, and the rest is atomic.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "media/base/camera.h"
#include "media/filter_base/output_pin.h"
#include "media/filters/camera/camera_output.h"
#include "media/filters/camera/dropped_frames.h"
#include "media/filters/camera/v4l2/frame_sink.h"
#include "media/filters/camera/v4l2/v4l2_camera.h"
#include "media/filters/camera/v4l2_capabilities.h"

namespace ombrix::media {
class FrameConverter;
}

namespace ombrix::media::camera {

// One frame as the feed hands it to the pins.
struct FeedFrame {
  const v4l2::CapturedFrame& picture;
  std::int64_t number;                       // since the stream started, lost frames counted
  std::optional<REFERENCE_TIME> streamTime;  // empty when the filter has no clock
};

class V4l2CameraPin final : public OutputPin, public IAMStreamConfig, public CameraOutput {
 public:
  // dropped (may be null) counts the frames this pin drops and the camera loses while it runs.
  V4l2CameraPin(BaseFilter& filter, CameraPinRole role, std::shared_ptr<const V4l2Capabilities> capabilities,
                std::shared_ptr<v4l2::V4l2Camera> camera, DroppedFrames* dropped);
  ~V4l2CameraPin() override;

  HRESULT QueryInterface(REFIID riid, void** ppv) override { return OutputPin::QueryInterface(riid, ppv); }
  ULONG AddRef() override { return OutputPin::AddRef(); }
  ULONG Release() override { return OutputPin::Release(); }

  // IAMStreamConfig. Every call: E_POINTER for a null out pointer. SetFormat: S_OK; a null type
  // drops the chosen one; VFW_E_INVALIDMEDIATYPE for a type that is no capability of this pin;
  // VFW_E_ALREADY_CONNECTED for another type than the connection's; the negotiation's failure
  // (VFW_E_NOT_STOPPED while the camera streams, HRESULT_FROM_WIN32 of a busy or unplugged
  // camera), the chosen type then unchanged. GetStreamCaps: S_FALSE with *mt null past the last
  // capability; E_INVALIDARG for a negative index.
  HRESULT SetFormat(AM_MEDIA_TYPE* mt) override;
  HRESULT GetFormat(AM_MEDIA_TYPE** mt) override;
  HRESULT GetNumberOfCapabilities(int* count, int* capsSize) override;
  HRESULT GetStreamCaps(int index, AM_MEDIA_TYPE** mt, BYTE* caps) override;

  // CameraOutput.
  CameraPinRole Role() const override { return role_; }
  IPin* AsPin() override { return this; }
  bool IsOutputConnected() const override { return IsConnected(); }
  std::span<const VideoCapability> Offered() const override;
  VideoCapability CurrentFormat() const override;
  HRESULT TriggerStill() override;
  LONG DeliveredSinceStart() const override;

  // Without a format of its own, this pin takes leader's chosen one. leader must outlive the pin;
  // call before the pin is shared with other threads.
  void FollowFormatOf(const V4l2CameraPin& leader) { formatLeader_ = &leader; }

  // Readies a connected pin for the stream the camera was set to: S_OK; VFW_E_INVALIDMEDIATYPE
  // for an MJPG pin whose stream is not MJPG, or (preview and capture) of another size: a JPEG is
  // never re-encoded here, and only the still image sink scales one itself; E_OUTOFMEMORY when
  // the pin's size needs a scaler that cannot be made.
  HRESULT PrepareStream(const v4l2::NegotiatedFormat& stream);
  // Stream thread: frame `number` is about to be handed to the pins.
  void FrameArrives(std::int64_t number) { arriving_ = number; }
  // Stream thread, after FrameArrives: whether this pin would send frame `number` as raw pixels
  // (a YUY2 pin that runs; a still pin only with a trigger that frame serves), so a JPEG stream's
  // frame must be decoded for it.
  bool NeedsRawFrame(std::int64_t number) const;
  // Stream thread: sends the frame when it is due on this pin (see above).
  void DeliverFrame(const FeedFrame& frame);
  // Stream thread: `count` frames from number `first` on never came (lost or corrupt).
  void CountLost(std::int64_t first, std::int64_t count);

  HRESULT Active() override;
  void RunningChanged(bool running) override;

 protected:
  void* FindInterface(REFIID riid) override;
  HRESULT CheckMediaType(const AM_MEDIA_TYPE& mt) override;
  HRESULT GetMediaType(int index, MediaType* out) override;
  HRESULT DecideBufferSize(ALLOCATOR_PROPERTIES& props) override;

 private:
  // This pin's chosen type, else its leader's; unset when neither chose.
  MediaType ChosenType() const;
  // The format of a type this pin takes: a capability, or the chosen type the camera set.
  std::optional<VideoCapability> FormatOf(const AM_MEDIA_TYPE& mt) const;
  bool TakePendingStill();
  bool StillDueAt(std::int64_t number) const;
  LONG LargestJpegBytes() const;
  // Stream thread: the bytes this pin sends of picture (empty when it has none for the pin).
  std::span<const std::uint8_t> PayloadOf(const v4l2::CapturedFrame& picture) const;
  // Stream thread: whether a frame at `start` may follow what this pin has sent.
  bool RisesInTime(const std::optional<REFERENCE_TIME>& start) const;
  void StampTimes(IMediaSample* sample, const FeedFrame& frame);
  HRESULT FillPicture(IMediaSample* sample, const v4l2::CapturedFrame& picture, std::span<const std::uint8_t> payload);
  void Fail(HRESULT hr);

  const CameraPinRole role_;
  const std::shared_ptr<const V4l2Capabilities> capabilities_;
  const std::shared_ptr<v4l2::V4l2Camera> camera_;
  DroppedFrames* const dropped_;
  const V4l2CameraPin* formatLeader_ = nullptr;

  // Set by Active and PrepareStream while the camera is stopped; read on the stream's thread.
  VideoCapability streaming_{};
  std::unique_ptr<FrameConverter> scaler_;  // when the stream's size is not the pin's

  std::atomic<bool> running_{false};
  std::atomic<bool> failed_{false};              // a frame could not be made: quiet until the next start
  std::atomic<bool> discontinuityOwed_{false};   // the next sample starts a run
  std::atomic<REFERENCE_TIME> runStartedAt_{0};  // stream time when the filter last started running
  std::optional<REFERENCE_TIME> lastStart_;      // stream thread; the last sample's, since Active
  std::atomic<int> pendingStills_{0};
  std::atomic<std::int64_t> arriving_{-1};     // the frame being handed out now
  std::atomic<std::int64_t> stillsAfter_{-1};  // pending stills take frames after this one
  std::atomic<LONG> delivered_{0};             // since the pin last started from stopped
};

}  // namespace ombrix::media::camera
