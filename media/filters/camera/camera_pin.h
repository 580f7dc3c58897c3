// CameraPin: one output pin of the NULL camera (preview, capture or still). Each pin streams on
// its own thread (SourceStream), so a downstream that blocks holds up only its own pin; preview and
// capture drop a frame when downstream has no free buffer, the still pin waits for one.
//
// Frames: each pin copies the shared picture of the frame due at its sample's stream time and
// stamps it with its own frame number (counting every frame made on the pin since it started
// from stopped) and stream time. The still pin sends a frame only for a pending trigger, one per
// trigger, lit by the flash.
// Formats: IAMStreamConfig offers the pin's capabilities; SetFormat on an unconnected pin chooses
// the only type the next connection may use; GetFormat gives the connection's type, else the
// chosen one, else the first capability. A pin may follow another's choice while it has none of
// its own: the preview shows what the capture pin was set to, as one sensor feeds both.
//
// Lifetime: owned by the filter (made at Load). Threads: IAMStreamConfig and TriggerStill from
// any thread; FillSample and OnFrameDropped on the pin's streaming thread.
#pragma once

#include <atomic>
#include <optional>

#include "media/base/camera.h"
#include "media/filter_base/source_stream.h"
#include "media/filters/camera/camera_output.h"
#include "media/filters/camera/dropped_frames.h"
#include "media/filters/camera/shared_frames.h"
#include "media/filters/camera/video_capabilities.h"

namespace ombrix::media::camera {

class CameraPin final : public SourceStream, public IAMStreamConfig, public CameraOutput {
 public:
  // frames must outlive the pin; dropped (may be null) counts the frames this pin drops.
  CameraPin(BaseFilter& filter, CameraPinRole role, SharedFrames& frames, DroppedFrames* dropped);

  HRESULT QueryInterface(REFIID riid, void** ppv) override { return SourceStream::QueryInterface(riid, ppv); }
  ULONG AddRef() override { return SourceStream::AddRef(); }
  ULONG Release() override { return SourceStream::Release(); }

  // IAMStreamConfig. Every call: E_POINTER for a null out pointer. SetFormat: S_OK; a null type
  // drops the chosen one; VFW_E_INVALIDMEDIATYPE for a type that is no capability of this pin;
  // VFW_E_ALREADY_CONNECTED for another type than the connection's. GetStreamCaps: S_FALSE with
  // *mt null past the last capability; E_INVALIDARG for a negative index.
  HRESULT SetFormat(AM_MEDIA_TYPE* mt) override;
  HRESULT GetFormat(AM_MEDIA_TYPE** mt) override;
  HRESULT GetNumberOfCapabilities(int* count, int* capsSize) override;
  HRESULT GetStreamCaps(int index, AM_MEDIA_TYPE** mt, BYTE* caps) override;

  // CameraOutput.
  CameraPinRole Role() const override { return role_; }
  IPin* AsPin() override { return this; }
  bool IsOutputConnected() const override { return IsConnected(); }
  std::span<const VideoCapability> Offered() const override { return Capabilities(List()); }
  VideoCapability CurrentFormat() const override;
  HRESULT TriggerStill() override;
  LONG DeliveredSinceStart() const override {
    return static_cast<LONG>(FramesDelivered() - deliveredAtStart_.load());
  }

  // The capabilities this pin offers.
  CapabilityList List() const;
  // Without a format of its own, this pin takes leader's chosen one. leader must outlive the pin;
  // call before the pin is shared with other threads.
  void FollowFormatOf(const CameraPin& leader) { formatLeader_ = &leader; }

  HRESULT Active() override;

 protected:
  void* FindInterface(REFIID riid) override;
  HRESULT CheckMediaType(const AM_MEDIA_TYPE& mt) override;
  HRESULT GetMediaType(int index, MediaType* out) override;
  HRESULT DecideBufferSize(ALLOCATOR_PROPERTIES& props) override;
  HRESULT FillSample(IMediaSample* sample, const Frame& frame) override;
  void OnFrameDropped(const Frame& frame) override;

 private:
  bool TakePendingStill();
  // This pin's chosen type, else its leader's; unset when neither chose.
  MediaType ChosenType() const;

  const CameraPinRole role_;
  SharedFrames& frames_;
  DroppedFrames* const dropped_;
  const CameraPin* formatLeader_ = nullptr;
  std::optional<VideoCapability> streaming_;  // the connection's format while active
  std::atomic<int> pendingStills_{0};
  std::atomic<LONGLONG> deliveredAtStart_{0};
};

}  // namespace ombrix::media::camera
