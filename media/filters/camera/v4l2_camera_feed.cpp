/*
 * Turns one camera stream into numbered, timed frames for up to three pins. Start goes from the
 * leading pin's format to a negotiated stream, readies the pins and the decoder, and only then
 * starts the camera, which calls back on its own thread. The frame callbacks turn the driver's
 * sequence number into a running number, so delivered, corrupt and undecodable frames share one
 * count. Stop ends that thread before clearing the pin list it walks.
 */
#include "media/filters/camera/v4l2_camera_feed.h"

#include <algorithm>
#include <utility>

#include "media/base/event_codes.h"
#include "media/filters/camera/v4l2/device_errors.h"
#include "media/filters/camera/v4l2/frame_time.h"
#include "media/filters/camera/video_capture_debug_line.h"
#include "media/filters/color_converter/frame_converter.h"
#include "platform/kernel/system_error.h"

namespace ombrix::media::camera {

V4l2CameraFeed::V4l2CameraFeed(BaseFilter& filter, std::shared_ptr<v4l2::V4l2Camera> camera,
                               std::shared_ptr<const V4l2Capabilities> capabilities, Pins pins)
    : filter_(filter), camera_(std::move(camera)), capabilities_(std::move(capabilities)), pins_(pins) {}

V4l2CameraFeed::~V4l2CameraFeed() { Stop(); }

// The leader first: its format is the stream's.
std::vector<V4l2CameraPin*> V4l2CameraFeed::ConnectedPins() const {
  std::vector<V4l2CameraPin*> connected;
  for (V4l2CameraPin* pin : {pins_.capture, pins_.preview, pins_.still})
    if (pin->IsConnected()) connected.push_back(pin);
  return connected;
}

HRESULT V4l2CameraFeed::Start() {
  std::vector<V4l2CameraPin*> connected = ConnectedPins();
  if (connected.empty()) return S_OK;
  const v4l2::CameraMode* mode = ModeStreaming(*capabilities_, connected.front()->CurrentFormat());
  if (!mode) return VFW_E_INVALIDMEDIATYPE;
  v4l2::NegotiatedFormat format;
  HRESULT hr = camera_->Negotiate(*mode, &format);
  if (FAILED(hr)) return hr;
  for (V4l2CameraPin* pin : connected) {
    hr = pin->PrepareStream(format);
    if (FAILED(hr)) return hr;
  }
  hr = PrepareJpegDecoding(format, connected);
  if (FAILED(hr)) return hr;
  streaming_ = std::move(connected);
  gaps_ = {};
  nextNumber_ = 0;
  return camera_->Start(format, *this);
}

// Only a JPEG stream with a pin formatted YUY2 needs its frames decoded here.
HRESULT V4l2CameraFeed::PrepareJpegDecoding(const v4l2::NegotiatedFormat& format,
                                            const std::vector<V4l2CameraPin*>& connected) {
  // A decoder left from the last run could be of another size, and DecodeIfNeeded takes its mere
  // presence to mean that frames may need decoding.
  jpegDecoder_.reset();
  const bool anyRaw = std::any_of(connected.begin(), connected.end(), [](const V4l2CameraPin* pin) {
    return pin->CurrentFormat().coding == FrameCoding::Yuy2;
  });
  if (format.pixelFormat != V4L2_PIX_FMT_MJPEG || !anyRaw) return S_OK;
  jpegDecoder_ = FrameConverter::Create({PixelFormat::Mjpg, format.width, format.height},
                                        {PixelFormat::Yuy2, format.width, format.height});
  if (!jpegDecoder_) return E_OUTOFMEMORY;
  // YUY2 takes two bytes a pixel, so 640x480 needs 614400; the casts keep the product from being
  // worked out in int.
  decoded_.resize(2 * static_cast<std::size_t>(format.width) * static_cast<std::size_t>(format.height));
  return S_OK;
}

void V4l2CameraFeed::Stop() {
  camera_->Stop();
  streaming_.clear();
}

// With nextNumber_ at 5 and two frames reported lost, this frame becomes 7 with lostBefore 2, and
// 8 is expected next; 5 and 6 stay with the lost frames.
V4l2CameraFeed::Numbered V4l2CameraFeed::Number(std::uint32_t sequence) {
  const std::int64_t lost = gaps_.Observe(sequence);
  const Numbered numbered{nextNumber_ + lost, lost};
  nextNumber_ = numbered.number + 1;
  return numbered;
}

// At stream time 1000000 a frame 300000 units (30 ms) old gets 700000. Just after a run starts the
// result can lie before that start, and the pins then refuse the frame.
std::optional<REFERENCE_TIME> V4l2CameraFeed::StreamTimeOf(REFERENCE_TIME captureTime) const {
  REFERENCE_TIME now = 0;
  if (filter_.StreamTime(&now) != S_OK) return std::nullopt;
  return now - (v4l2::MonotonicNow() - captureTime);
}

void V4l2CameraFeed::OnFrame(const v4l2::CapturedFrame& frame) {
  const Numbered numbered = Number(frame.sequence);
  // This precedes the question whether to decode: a trigger that comes during the decode finds
  // this number in arriving_ and waits for the next frame, instead of claiming one that may hold
  // no pixels for it.
  for (V4l2CameraPin* pin : streaming_) pin->FrameArrives(numbered.number);
  v4l2::CapturedFrame picture = frame;
  if (!DecodeIfNeeded(numbered.number, &picture)) {
    CountNeverCame(numbered);
    return;
  }
  const FeedFrame fed{picture, numbered.number, StreamTimeOf(frame.captureTime)};
  for (V4l2CameraPin* pin : streaming_) {
    pin->CountLost(numbered.number - numbered.lostBefore, numbered.lostBefore);
    pin->DeliverFrame(fed);
  }
}

// Decoded once for every pin that asked; a JPEG that does not decode is passed on to none.
bool V4l2CameraFeed::DecodeIfNeeded(std::int64_t number, v4l2::CapturedFrame* picture) {
  if (!jpegDecoder_ || !picture->yuy2.empty()) return true;
  if (std::none_of(streaming_.begin(), streaming_.end(),
                   [number](const V4l2CameraPin* pin) { return pin->NeedsRawFrame(number); }))
    return true;
  if (jpegDecoder_->Convert(picture->wholeJpeg, decoded_) != ConvertStatus::Ok) return false;
  picture->yuy2 = decoded_;
  return true;
}

// A corrupt frame is lost as surely as one the driver skipped.
void V4l2CameraFeed::OnFrameDropped(v4l2::FrameDrop, std::uint32_t sequence) { CountNeverCame(Number(sequence)); }

void V4l2CameraFeed::CountNeverCame(const Numbered& numbered) {
  // For number 7 with lostBefore 2 this counts 5, 6 and 7: the run begins at the first lost frame,
  // and the added one is the frame itself.
  for (V4l2CameraPin* pin : streaming_) pin->CountLost(numbered.number - numbered.lostBefore, numbered.lostBefore + 1);
}

void V4l2CameraFeed::OnStreamEnded(v4l2::StreamEnd end, int error) {
  const std::string& node = camera_->Node().path;
  // The pins send nothing more: a stop asked of them later is confirmed at once.
  for (V4l2CameraPin* pin : streaming_) pin->DeliverEndOfStream();
  if (end == v4l2::StreamEnd::DeviceLost) {
    VideoCaptureDebugLine(node + ": unplugged while streaming");
    // The event carries an address as an integer, so the cast to IBaseFilter comes first: another
    // base of the same object may lie at another address.
    filter_.NotifyEvent(EC_DEVICE_LOST, reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(&filter_)), 0);
    return;
  }
  VideoCaptureDebugLine(node + ": the stream failed (" + kernel::ErrnoText(error) + ")");
  filter_.NotifyEvent(EC_ERRORABORT, v4l2::ResultOfErrno(error), 0);
}

}  // namespace ombrix::media::camera
