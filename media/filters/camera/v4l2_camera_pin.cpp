/*
 * Settles which format a camera pin connects with, then turns the feed's frames into samples of
 * that format. Connection type, chosen type and capabilities are consulted in that order, and
 * Active and PrepareStream copy the outcome into streaming_ for the stream's thread. PrepareStream
 * has to follow Active, which discards the scaler. RunningChanged opens and closes the gate that
 * DeliverFrame checks first; a frame then passes the time, trigger, buffer and stream control
 * checks before its pixels are copied. Triggers come from other threads through atomics.
 */
#include "media/filters/camera/v4l2_camera_pin.h"

#include <algorithm>
#include <cstring>

#include "media/base/event_codes.h"
#include "media/filter_base/base_filter.h"
#include "media/filter_base/stream_caps.h"
#include "media/filters/camera/v4l2/standard_huffman_tables.h"
#include "media/filters/color_converter/frame_converter.h"

namespace ombrix::media::camera {
namespace {

using Control = OutputPinOptions::StreamControl;

// Preview and capture are under stream control; the still pin is not.
Control StreamControlOf(CameraPinRole role) { return role == CameraPinRole::Still ? Control::Off : Control::On; }

// Enough buffers that a downstream holding one or two samples does not make the pin drop.
constexpr LONG kMinimumBuffers = 3;

PictureFormat Yuy2Picture(int width, int height) { return {PixelFormat::Yuy2, width, height}; }

}  // namespace

V4l2CameraPin::V4l2CameraPin(BaseFilter& filter, CameraPinRole role,
                             std::shared_ptr<const V4l2Capabilities> capabilities,
                             std::shared_ptr<v4l2::V4l2Camera> camera, DroppedFrames* dropped)
    : OutputPin(filter, PinNameOf(role), {PinCategoryOf(role), StreamControlOf(role)}),
      role_(role),
      capabilities_(std::move(capabilities)),
      camera_(std::move(camera)),
      dropped_(dropped) {}

// Defined here rather than in the header, where FrameConverter is only declared: destroying the
// unique_ptr to it needs the complete type.
V4l2CameraPin::~V4l2CameraPin() = default;

void* V4l2CameraPin::FindInterface(REFIID riid) {
  if (riid == IID_IAMStreamConfig) return static_cast<IAMStreamConfig*>(this);
  return OutputPin::FindInterface(riid);
}

std::span<const VideoCapability> V4l2CameraPin::Offered() const {
  return capabilities_->ListFor(role_ == CameraPinRole::Still);
}

// Formats.

MediaType V4l2CameraPin::ChosenType() const {
  // The leader is asked for its own preference, not for its ChosenType, so following goes one step
  // and no further.
  MediaType chosen = PreferredType();
  if (!chosen.IsSet() && formatLeader_) chosen = formatLeader_->PreferredType();
  return chosen;
}

std::optional<VideoCapability> V4l2CameraPin::FormatOf(const AM_MEDIA_TYPE& mt) const {
  if (auto offered = MatchCapability(Offered(), mt)) return offered;
  // What the driver set when SetFormat negotiated may be no capability (a nearest size).
  const MediaType chosen = ChosenType();
  if (chosen.IsSet() && IsSameMediaType(chosen.Get(), mt)) return CapabilityDescribedBy(chosen.Get());
  return std::nullopt;
}

HRESULT V4l2CameraPin::CheckMediaType(const AM_MEDIA_TYPE& mt) {
  if (!FormatOf(mt)) return VFW_E_TYPE_NOT_ACCEPTED;
  // Once a type is chosen, the other capabilities are refused as well, so a connection cannot
  // settle on a format the camera was not set to.
  const MediaType chosen = ChosenType();
  if (chosen.IsSet() && !MatchesPartialType(mt, chosen.Get())) return VFW_E_TYPE_NOT_ACCEPTED;
  return S_OK;
}

HRESULT V4l2CameraPin::GetMediaType(int index, MediaType* out) {
  return OfferedMediaType(ChosenType(), Offered(), index, out, MediaTypeOf);
}

HRESULT V4l2CameraPin::DecideBufferSize(ALLOCATOR_PROPERTIES& props) {
  HRESULT hr = OutputPin::DecideBufferSize(props);
  if (FAILED(hr)) return hr;
  // A larger count already asked for is kept: 2 becomes 3, while 8 stays 8.
  props.cBuffers = std::max(props.cBuffers, kMinimumBuffers);
  if (CurrentFormat().coding == FrameCoding::Mjpg) props.cbBuffer = std::max(props.cbBuffer, LargestJpegBytes());
  return S_OK;
}

// A JPEG given the standard tables is that much longer than the driver's largest frame. A still
// pin may carry the JPEG of any of the camera's MJPG modes (see PrepareStream).
LONG V4l2CameraPin::LargestJpegBytes() const {
  long most = MostFrameBytes(CurrentFormat());
  // The stream may be led by another pin: a still pin at 640x480 can be handed the 1920x1080 JPEG
  // of the capture pin's mode, and its buffers must hold that too.
  if (role_ == CameraPinRole::Still)
    for (const VideoCapability& mode : capabilities_->streaming)
      if (mode.coding == FrameCoding::Mjpg) most = std::max(most, mode.maxFrameBytes);
  return static_cast<LONG>(most + static_cast<long>(v4l2::StandardHuffmanSegments().size()));
}

VideoCapability V4l2CameraPin::CurrentFormat() const {
  const MediaType connection = ConnectionType();
  if (connection.IsSet())
    if (auto format = FormatOf(connection.Get())) return *format;
  const MediaType chosen = ChosenType();
  if (chosen.IsSet())
    if (auto format = FormatOf(chosen.Get())) return *format;
  return Offered().front();
}

// The camera is asked at once, so the chosen type is what it really streams, not what was asked.
HRESULT V4l2CameraPin::SetFormat(AM_MEDIA_TYPE* mt) {
  if (!mt) {
    ClearPreferredType();
    return S_OK;
  }
  const std::optional<VideoCapability> asked = MatchCapability(Offered(), *mt);
  if (!asked) return VFW_E_INVALIDMEDIATYPE;
  const MediaType connection = ConnectionType();
  // On a connected pin this only confirms the format in use; the camera is not touched.
  if (connection.IsSet()) return FormatOf(connection.Get()) == asked ? S_OK : VFW_E_ALREADY_CONNECTED;
  const v4l2::CameraMode* mode = ModeStreaming(*capabilities_, *asked);
  if (!mode) return VFW_E_INVALIDMEDIATYPE;
  v4l2::NegotiatedFormat set;
  HRESULT hr = camera_->Negotiate(*mode, &set);
  if (FAILED(hr)) return hr;
  // If 640x400 was asked for and the driver set 640x480, the chosen type says 640x480. The
  // preferred type is written last, so a failure on the way leaves the earlier choice in place.
  const VideoCapability real = CapabilityOfNegotiated(set, *asked);
  MediaType canonical;
  hr = MediaTypeOf(real, &canonical);
  if (FAILED(hr)) return hr;
  return SetPreferredType(canonical.Get());
}

HRESULT V4l2CameraPin::GetFormat(AM_MEDIA_TYPE** mt) {
  if (!mt) return E_POINTER;
  MediaType current = ConnectionType();
  if (!current.IsSet()) current = ChosenType();
  if (!current.IsSet()) {
    // The first capability is reported but not chosen, so the pin goes on accepting its other
    // formats.
    HRESULT hr = MediaTypeOf(Offered().front(), &current);
    if (FAILED(hr)) return hr;
  }
  return HandOutFormat(current, mt);
}

HRESULT V4l2CameraPin::GetNumberOfCapabilities(int* count, int* capsSize) {
  return CountStreamCaps<VIDEO_STREAM_CONFIG_CAPS>(Offered(), count, capsSize);
}

HRESULT V4l2CameraPin::GetStreamCaps(int index, AM_MEDIA_TYPE** mt, BYTE* caps) {
  return HandOutStreamCaps<VIDEO_STREAM_CONFIG_CAPS>(Offered(), index, mt, caps, MediaTypeOf, FillConfigCaps);
}

// Stills.

HRESULT V4l2CameraPin::TriggerStill() {
  if (role_ != CameraPinRole::Still) return E_INVALIDARG;
  if (!IsConnected()) return VFW_E_NOT_CONNECTED;
  // The bound is stored before the count goes up, so a stream thread that sees the trigger also
  // sees which frames are too early. With frame 41 being handed out, 42 is the first that can
  // serve it. The bound is shared: a second trigger during 43, with the first still pending, makes
  // both wait, for 44 and 45 at the earliest.
  stillsAfter_ = arriving_.load();
  ++pendingStills_;
  return S_OK;
}

bool V4l2CameraPin::StillDueAt(std::int64_t number) const {
  return pendingStills_.load() > 0 && number > stillsAfter_.load();
}

bool V4l2CameraPin::TakePendingStill() {
  int pending = pendingStills_.load();
  // A failed exchange reloads pending, so the test for zero is made again on the fresh value and
  // the count cannot fall below zero.
  while (pending > 0)
    if (pendingStills_.compare_exchange_weak(pending, pending - 1)) return true;
  return false;
}

LONG V4l2CameraPin::DeliveredSinceStart() const { return delivered_.load(); }

// States.

HRESULT V4l2CameraPin::Active() {
  streaming_ = CurrentFormat();
  scaler_.reset();
  failed_ = false;
  pendingStills_ = 0;  // a trigger not served before a stop never comes out of a later run
  arriving_ = -1;
  stillsAfter_ = -1;
  delivered_ = 0;
  lastStart_.reset();
  if (dropped_) dropped_->Reset();
  return OutputPin::Active();
}

HRESULT V4l2CameraPin::PrepareStream(const v4l2::NegotiatedFormat& stream) {
  streaming_ = CurrentFormat();
  scaler_.reset();
  const int width = stream.width;
  const int height = stream.height;
  const bool sameSize = streaming_.width == width && streaming_.height == height;
  // The still image sink scales a JPEG of another size itself; nothing else downstream does.
  if (streaming_.coding == FrameCoding::Mjpg)
    return stream.pixelFormat == V4L2_PIX_FMT_MJPEG && (sameSize || role_ == CameraPinRole::Still)
               ? S_OK
               : VFW_E_INVALIDMEDIATYPE;
  if (sameSize) return S_OK;
  // Only YUY2 pins get this far. The source is the stream's size and the target the pin's, so
  // FillPicture can write straight into the sample.
  scaler_ = FrameConverter::Create(Yuy2Picture(width, height), Yuy2Picture(streaming_.width, streaming_.height));
  return scaler_ ? S_OK : E_OUTOFMEMORY;
}

void V4l2CameraPin::RunningChanged(bool running) {
  // The gate closes before the base class is told of a stop. On a start it opens last, so the
  // stream's thread cannot pass a frame while runStartedAt_ still belongs to the previous run or
  // the discontinuity is not yet owed.
  if (!running) running_ = false;
  OutputPin::RunningChanged(running);
  if (!running) return;
  REFERENCE_TIME now = 0;
  Filter().StreamTime(&now);  // 0 without a clock, when frames carry no time anyway
  runStartedAt_ = now;
  discontinuityOwed_ = true;
  running_ = true;
}

// Frames.

void V4l2CameraPin::CountLost(std::int64_t first, std::int64_t count) {
  if (dropped_ && running_.load()) dropped_->CountDroppedRun(first, count);
}

bool V4l2CameraPin::NeedsRawFrame(std::int64_t number) const {
  // These are the gates DeliverFrame applies as well, so no JPEG is decoded for a pin that would
  // discard the picture.
  if (streaming_.coding != FrameCoding::Yuy2 || !running_.load() || failed_.load()) return false;
  return role_ != CameraPinRole::Still || StillDueAt(number);
}

std::span<const std::uint8_t> V4l2CameraPin::PayloadOf(const v4l2::CapturedFrame& picture) const {
  return streaming_.coding == FrameCoding::Mjpg ? picture.wholeJpeg : picture.yuy2;
}

void V4l2CameraPin::DeliverFrame(const FeedFrame& frame) {
  if (!running_.load() || failed_.load()) return;
  if (!RisesInTime(frame.streamTime)) return;
  if (role_ == CameraPinRole::Still && !StillDueAt(frame.number)) return;
  // No pixels for this pin: a trigger that came after the feed asked (the next frame serves it).
  const std::span<const std::uint8_t> payload = PayloadOf(frame.picture);
  if (payload.empty()) return;
  ComPtr<IMediaSample> sample;
  const HRESULT got = TryGetDeliveryBuffer(&sample);
  if (got == VFW_E_TIMEOUT) {
    if (dropped_) dropped_->CountDropped(frame.number);
    return;  // a still stays pending for the next frame
  }
  if (FAILED(got)) return;  // decommitted: the pin is stopping
  // Checked ahead of FillPicture, whose failure would silence the pin until its next start, and
  // ahead of TakePendingStill, so a still's trigger survives for a later frame.
  if (streaming_.coding == FrameCoding::Mjpg && static_cast<long>(payload.size()) > sample->GetSize()) {
    // A driver that understated its largest frame: this one is lost, the pin goes on.
    if (dropped_) dropped_->CountDropped(frame.number);
    return;
  }
  // Stream control is given nothing but the sample, so the times must be on it first.
  StampTimes(sample.Get(), frame);
  if (!PassesStreamControl(sample.Get())) return;
  // The trigger is spent only now, when a buffer is held and stream control has let the frame
  // through.
  if (role_ == CameraPinRole::Still && !TakePendingStill()) return;
  // The exchange clears the debt only for a sample that got this far; frames dropped earlier leave
  // it to the next one.
  if (discontinuityOwed_.exchange(false)) sample->SetDiscontinuity(TRUE);
  if (const HRESULT filled = FillPicture(sample.Get(), frame.picture, payload); FAILED(filled)) {
    Fail(filled);
    return;
  }
  if (frame.streamTime) lastStart_ = frame.streamTime;
  if (DeliverPassed(sample.Get()) == S_OK) ++delivered_;
}

// With a run begun at 5000000, a frame at 4900000 is refused. After one sent at 5333333, another
// at 5333333 is refused too, since times must strictly rise. lastStart_ outlives a pause and is
// cleared only by Active.
bool V4l2CameraPin::RisesInTime(const std::optional<REFERENCE_TIME>& start) const {
  if (!start) return true;                          // no clock: nothing to compare
  if (*start < runStartedAt_.load()) return false;  // captured before this run
  return !lastStart_ || *start > *lastStart_;
}

// A start of 1000000 with an interval of 333333 gives a stop of 1333333. Frame 7 has media time 7
// to 8; if 8 and 9 are lost, the next sample says 10 to 11. Each sample is a sync point because
// YUY2 and JPEG pictures need no earlier frame.
void V4l2CameraPin::StampTimes(IMediaSample* sample, const FeedFrame& frame) {
  if (frame.streamTime) {
    REFERENCE_TIME start = *frame.streamTime;
    REFERENCE_TIME stop = start + streaming_.frameInterval;
    sample->SetTime(&start, &stop);
  } else {
    sample->SetTime(nullptr, nullptr);
  }
  LONGLONG mediaStart = frame.number;
  LONGLONG mediaStop = frame.number + 1;
  sample->SetMediaTime(&mediaStart, &mediaStop);
  sample->SetSyncPoint(TRUE);
}

HRESULT V4l2CameraPin::FillPicture(IMediaSample* sample, const v4l2::CapturedFrame& picture,
                                   std::span<const std::uint8_t> payload) {
  BYTE* buffer = nullptr;
  HRESULT hr = sample->GetPointer(&buffer);
  if (FAILED(hr)) return hr;
  if (streaming_.coding == FrameCoding::Mjpg) {
    if (sample->GetSize() < static_cast<long>(payload.size())) return VFW_E_BUFFER_OVERFLOW;
    std::memcpy(buffer, payload.data(), payload.size());
    return sample->SetActualDataLength(static_cast<long>(payload.size()));
  }
  const long bytes = FrameBytes(streaming_);
  if (sample->GetSize() < bytes) return VFW_E_BUFFER_OVERFLOW;
  const std::span<std::uint8_t> target(buffer, static_cast<std::size_t>(bytes));
  if (scaler_) {
    if (scaler_->Convert(payload, target) != ConvertStatus::Ok) return E_FAIL;
  } else {
    // Without a scaler the bytes are copied as they are, so the dimensions must agree exactly; a
    // longer payload is accepted and its tail ignored.
    if (picture.width != streaming_.width || picture.height != streaming_.height || payload.size() < target.size())
      return E_UNEXPECTED;  // the stream is not what PrepareStream was told
    std::memcpy(target.data(), payload.data(), target.size());
  }
  return sample->SetActualDataLength(bytes);
}

void V4l2CameraPin::Fail(HRESULT hr) {
  // Set before the event goes out; DeliverFrame then returns at its first check, so the error is
  // reported once per start.
  failed_ = true;
  Filter().NotifyEvent(EC_ERRORABORT, hr, 0);
}

}  // namespace ombrix::media::camera
