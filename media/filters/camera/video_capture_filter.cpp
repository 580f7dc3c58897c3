/*
 * Answers the filter's COM interfaces once Load has bound a camera, and starts and stops a V4L2
 * camera's feed with the filter. Methods that take a pin first pass it through OwnPin, which turns
 * the caller's IPin into one of the filter's own outputs or null. The bound pins and the feed are
 * read under bindLock_ and used after it is released, which works because they are set once and
 * stay until the filter goes. Before Load there are no pins, so pin arguments are refused and the
 * feed is null.
 */
#include "media/filters/camera/video_capture_filter.h"

#include <algorithm>
#include <vector>

#include "platform/com/task_allocator.h"

namespace ombrix::media::camera {

// Both faces are handed properties_, which the class declares ahead of them and which is therefore
// already constructed.
VideoCaptureFilter::VideoCaptureFilter()
    : FilterWithInterfaces(CLSID_VideoCapture),
      cameraControl_(static_cast<IBaseFilter&>(*this), properties_),
      videoProcAmp_(static_cast<IBaseFilter&>(*this), properties_) {}

VideoCaptureFilter::~VideoCaptureFilter() = default;

// Each cast picks the base subobject for its interface, since the void pointer returned carries no
// type to adjust by later. Camera control and video proc amp are answered by member objects, not
// by the filter itself.
void* VideoCaptureFilter::FindInterface(REFIID riid) {
  if (riid == IID_IAMVideoControl) return static_cast<IAMVideoControl*>(this);
  if (riid == IID_IAMDroppedFrames) return static_cast<IAMDroppedFrames*>(this);
  if (riid == IID_IKsPropertySet) return static_cast<IKsPropertySet*>(this);
  if (riid == IID_IPersistPropertyBag) return static_cast<IPersistPropertyBag*>(this);
  if (riid == IID_IAMCameraControl) return static_cast<IAMCameraControl*>(&cameraControl_);
  if (riid == IID_IAMVideoProcAmp) return static_cast<IAMVideoProcAmp*>(&videoProcAmp_);
  return BaseFilter::FindInterface(riid);
}

// Returns a copy of the pointers, so callers can call into the pins without holding the lock.
VideoCaptureFilter::Pins VideoCaptureFilter::BoundPins() const {
  std::lock_guard guard(bindLock_);
  return pins_;
}

V4l2CameraFeed* VideoCaptureFilter::Feed() const {
  std::lock_guard guard(bindLock_);
  return feed_.get();  // set once, kept until the filter goes
}

CameraOutput* VideoCaptureFilter::OwnPin(IPin* pin) const {
  if (!pin) return nullptr;
  const Pins pins = BoundPins();
  // An unbound filter has three null entries here, so every pin is treated as foreign.
  for (CameraOutput* own : {pins.preview, pins.capture, pins.still})
    if (own && own->AsPin() == pin) return own;
  return nullptr;
}

HRESULT VideoCaptureFilter::OnActive() {
  V4l2CameraFeed* feed = Feed();
  // Without a feed, as with a NULL camera or an unbound filter, there is nothing to start and
  // activation succeeds.
  return feed ? feed->Start() : S_OK;
}

void VideoCaptureFilter::OnInactive() {
  if (V4l2CameraFeed* feed = Feed()) feed->Stop();
}

// IAMVideoControl.

HRESULT VideoCaptureFilter::GetCaps(IPin* pin, LONG* flags) {
  if (!flags) return E_POINTER;
  CameraOutput* own = OwnPin(pin);
  if (!own) return E_INVALIDARG;
  *flags = own->Role() == CameraPinRole::Still ? VideoControlFlag_Trigger : 0;
  return S_OK;
}

HRESULT VideoCaptureFilter::SetMode(IPin* pin, LONG mode) {
  CameraOutput* own = OwnPin(pin);
  if (!own) return E_INVALIDARG;
  // Mode 0 asks for nothing, so it succeeds on any of the filter's pins in any state, before the
  // trigger checks.
  if (mode == 0) return S_OK;
  if (mode != VideoControlFlag_Trigger || own->Role() != CameraPinRole::Still) return E_INVALIDARG;
  if (State() != State_Running) return VFW_E_NOT_RUNNING;
  return own->TriggerStill();
}

HRESULT VideoCaptureFilter::GetMode(IPin* pin, LONG* mode) {
  if (!mode) return E_POINTER;
  if (!OwnPin(pin)) return E_INVALIDARG;
  *mode = 0;
  return S_OK;
}

HRESULT VideoCaptureFilter::GetCurrentActualFrameRate(IPin* pin, LONGLONG* frameTime) {
  if (!frameTime) return E_POINTER;
  CameraOutput* own = OwnPin(pin);
  if (!own) return E_INVALIDARG;
  if (!own->IsOutputConnected()) return VFW_E_NOT_CONNECTED;
  *frameTime = own->CurrentFormat().frameInterval;
  return S_OK;
}

HRESULT VideoCaptureFilter::GetMaxAvailableFrameRate(IPin* pin, LONG, SIZE dimensions, LONGLONG* frameTime) {
  if (!frameTime) return E_POINTER;
  CameraOutput* own = OwnPin(pin);
  if (!own) return E_INVALIDARG;
  // The index parameter is ignored; size alone selects, across all codings the pin offers. A size
  // it does not offer gives an empty list and E_INVALIDARG.
  const std::vector<LONGLONG> intervals = IntervalsOfSize(own->Offered(), dimensions.cx, dimensions.cy);
  if (intervals.empty()) return E_INVALIDARG;
  *frameTime = intervals.front();
  return S_OK;
}

HRESULT VideoCaptureFilter::GetFrameRateList(IPin* pin, LONG, SIZE dimensions, LONG* count, LONGLONG** frameTimes) {
  if (!count) return E_POINTER;
  CameraOutput* own = OwnPin(pin);
  if (!own) return E_INVALIDARG;
  const std::vector<LONGLONG> intervals = IntervalsOfSize(own->Offered(), dimensions.cx, dimensions.cy);
  if (intervals.empty()) return E_INVALIDARG;
  *count = static_cast<LONG>(intervals.size());
  if (!frameTimes) return S_OK;  // the count alone
  // The caller owns this block and frees it with CoTaskMemFree. A size offered at 30 and 15 fps
  // gives a count of 2 and 16 bytes holding 333333, then 666666.
  auto* list = static_cast<LONGLONG*>(CoTaskMemAlloc(intervals.size() * sizeof(LONGLONG)));
  if (!list) return E_OUTOFMEMORY;
  std::copy(intervals.begin(), intervals.end(), list);
  *frameTimes = list;
  return S_OK;
}

// IAMDroppedFrames.

HRESULT VideoCaptureFilter::GetNumDropped(LONG* dropped) {
  if (!dropped) return E_POINTER;
  *dropped = dropped_.Dropped();
  return S_OK;
}

HRESULT VideoCaptureFilter::GetNumNotDropped(LONG* notDropped) {
  if (!notDropped) return E_POINTER;
  // Before Load there is no capture pin, and the count is 0 rather than an error.
  const Pins pins = BoundPins();
  *notDropped = pins.capture ? pins.capture->DeliveredSinceStart() : 0;
  return S_OK;
}

HRESULT VideoCaptureFilter::GetDroppedInfo(LONG size, LONG* frames, LONG* copied) {
  return dropped_.History(size, frames, copied);
}

HRESULT VideoCaptureFilter::GetAverageFrameSize(LONG* averageSize) {
  if (!averageSize) return E_POINTER;
  const Pins pins = BoundPins();
  if (!pins.capture) return VFW_E_NOT_CONNECTED;
  *averageSize = static_cast<LONG>(FrameBytes(pins.capture->CurrentFormat()));
  return S_OK;
}

HRESULT CreateVideoCapture(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  ComPtr<VideoCaptureFilter> filter = MakeFilter<VideoCaptureFilter>();
  if (!filter) return E_OUTOFMEMORY;
  // A successful query takes its own reference for the caller; the local one is dropped on return,
  // so a filter that lacks riid is destroyed here.
  return filter->QueryInterface(riid, ppv);
}

}  // namespace ombrix::media::camera
