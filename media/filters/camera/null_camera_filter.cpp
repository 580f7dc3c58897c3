/*
 * Binds the camera filter to a device and answers the control and statistics calls made on it.
 * Load is the turning point: it connects the property binding, creates the shared frame source and
 * adds three pins that draw on it. Calls naming a pin go through OwnPin, which works on a copy of
 * the pin pointers taken under the lock, so the answer itself is worked out without it. Before
 * Load those pointers are null, so no pin is recognised.
 */
#include "media/filters/camera/null_camera_filter.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "media/filters/camera/driver/device_states.h"
#include "media/filters/camera/null_camera_device.h"
#include "platform/com/task_allocator.h"
#include "platform/com/scoped_variant.h"

namespace ombrix::media::camera {
namespace {

constexpr HRESULT kNoSuchCamera = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);

// Frame intervals of the capabilities of pin's list with the given size, fastest first.
std::vector<LONGLONG> IntervalsOf(const CameraPin& pin, SIZE dimensions) {
  // Gets one entry per matching capability, with repeats kept. An empty result means the size is
  // not offered, which callers report as E_INVALIDARG.
  std::vector<LONGLONG> intervals;
  for (const VideoCapability& c : Capabilities(pin.List()))
    if (c.width == dimensions.cx && c.height == dimensions.cy) intervals.push_back(c.frameInterval);
  std::sort(intervals.begin(), intervals.end());
  return intervals;
}

}  // namespace

// Several interface bases each bring their own IUnknown, so the cast picks one for the faces to
// forward to. The faces hold a reference to properties_, so a later Bind reaches them without any
// update.
NullCameraFilter::NullCameraFilter()
    : FilterWithInterfaces(CLSID_VideoCapture),
      cameraControl_(static_cast<IBaseFilter&>(*this), properties_),
      videoProcAmp_(static_cast<IBaseFilter&>(*this), properties_) {}

// The result is a bare void*, so each cast must yield the exact interface subobject. The two
// property interfaces resolve to member objects, not to the filter itself.
void* NullCameraFilter::FindInterface(REFIID riid) {
  if (riid == IID_IAMVideoControl) return static_cast<IAMVideoControl*>(this);
  if (riid == IID_IAMDroppedFrames) return static_cast<IAMDroppedFrames*>(this);
  if (riid == IID_IKsPropertySet) return static_cast<IKsPropertySet*>(this);
  if (riid == IID_IPersistPropertyBag) return static_cast<IPersistPropertyBag*>(this);
  if (riid == IID_IAMCameraControl) return static_cast<IAMCameraControl*>(&cameraControl_);
  if (riid == IID_IAMVideoProcAmp) return static_cast<IAMVideoProcAmp*>(&videoProcAmp_);
  return BaseFilter::FindInterface(riid);
}

HRESULT NullCameraFilter::Load(IPropertyBag* bag, IErrorLog* log) {
  if (!bag) return E_POINTER;
  {
    // Turns away a bound filter before the bag is touched. The lock ends with this block because
    // Read runs the caller's code.
    std::lock_guard guard(bindLock_);
    if (frames_) return E_UNEXPECTED;
  }
  ScopedVariant name;
  HRESULT hr = bag->Read(u"VCapName", name.Get(), log);
  if (FAILED(hr)) return hr;
  // A bag may answer S_OK and leave the value as it was.
  if (V_VT(name.Get()) != VT_BSTR || !V_BSTR(name.Get())) return kNoSuchCamera;
  const std::u16string_view deviceName(V_BSTR(name.Get()));
  const std::optional<int> index = NullCameraIndexOf(deviceName);
  if (!index) return kNoSuchCamera;

  std::shared_ptr<CameraProperties> device = DevicePropertiesOf(deviceName);
  std::lock_guard guard(bindLock_);
  // Checked again because another Load may have finished while the lock was free.
  if (frames_) return E_UNEXPECTED;
  properties_.Bind(device);
  // Must precede the pins, which take a reference to it. A non-null frames_ also marks the filter
  // as bound, and device is given up here, so Bind has to come before.
  frames_ = std::make_unique<SharedFrames>(*index, std::move(device));
  pins_.preview = &AddPin(std::make_unique<CameraPin>(*this, CameraPinRole::Preview, *frames_, nullptr));
  // Only this pin is handed the drop counters.
  pins_.capture = &AddPin(std::make_unique<CameraPin>(*this, CameraPinRole::Capture, *frames_, &dropped_));
  pins_.still = &AddPin(std::make_unique<CameraPin>(*this, CameraPinRole::Still, *frames_, nullptr));
  pins_.preview->FollowFormatOf(*pins_.capture);
  return S_OK;
}

NullCameraFilter::Pins NullCameraFilter::BoundPins() const {
  std::lock_guard guard(bindLock_);
  return pins_;
}

CameraPin* NullCameraFilter::OwnPin(IPin* pin) const {
  if (!pin) return nullptr;
  const Pins pins = BoundPins();
  // Compares addresses as IPin pointers and calls nothing on the caller's pin, so a foreign pin
  // simply matches none.
  for (CameraPin* own : {pins.preview, pins.capture, pins.still})
    if (own && static_cast<IPin*>(own) == pin) return own;
  return nullptr;
}

HRESULT NullCameraFilter::GetCaps(IPin* pin, LONG* flags) {
  if (!flags) return E_POINTER;
  CameraPin* own = OwnPin(pin);
  if (!own) return E_INVALIDARG;
  *flags = own->Role() == CameraPinRole::Still ? VideoControlFlag_Trigger : 0;
  return S_OK;
}

HRESULT NullCameraFilter::SetMode(IPin* pin, LONG mode) {
  CameraPin* own = OwnPin(pin);
  if (!own) return E_INVALIDARG;
  // Clearing the mode succeeds on each of our pins in any state. Arguments are judged before the
  // state, so a trigger on the capture pin of a stopped filter gives E_INVALIDARG, not
  // VFW_E_NOT_RUNNING.
  if (mode == 0) return S_OK;
  if (mode != VideoControlFlag_Trigger || own->Role() != CameraPinRole::Still) return E_INVALIDARG;
  if (State() != State_Running) return VFW_E_NOT_RUNNING;
  return own->TriggerStill();
}

HRESULT NullCameraFilter::GetMode(IPin* pin, LONG* mode) {
  if (!mode) return E_POINTER;
  if (!OwnPin(pin)) return E_INVALIDARG;
  *mode = 0;
  return S_OK;
}

HRESULT NullCameraFilter::GetCurrentActualFrameRate(IPin* pin, LONGLONG* frameTime) {
  if (!frameTime) return E_POINTER;
  CameraPin* own = OwnPin(pin);
  if (!own) return E_INVALIDARG;
  if (!own->IsConnected()) return VFW_E_NOT_CONNECTED;
  *frameTime = own->CurrentFormat().frameInterval;
  return S_OK;
}

HRESULT NullCameraFilter::GetMaxAvailableFrameRate(IPin* pin, LONG, SIZE dimensions, LONGLONG* frameTime) {
  if (!frameTime) return E_POINTER;
  CameraPin* own = OwnPin(pin);
  if (!own) return E_INVALIDARG;
  // The highest rate is the shortest interval, the front of the ascending list: of 333333 and
  // 666666 it returns 333333, about 30 frames a second.
  const std::vector<LONGLONG> intervals = IntervalsOf(*own, dimensions);
  if (intervals.empty()) return E_INVALIDARG;
  *frameTime = intervals.front();
  return S_OK;
}

HRESULT NullCameraFilter::GetFrameRateList(IPin* pin, LONG, SIZE dimensions, LONG* count, LONGLONG** frameTimes) {
  if (!count) return E_POINTER;
  CameraPin* own = OwnPin(pin);
  if (!own) return E_INVALIDARG;
  const std::vector<LONGLONG> intervals = IntervalsOf(*own, dimensions);
  if (intervals.empty()) return E_INVALIDARG;
  *count = static_cast<LONG>(intervals.size());
  if (!frameTimes) return S_OK;  // the count alone
  // The caller frees the list with CoTaskMemFree, so it must come from the task allocator. If this
  // fails, *count is already set but *frameTimes is not.
  auto* list = static_cast<LONGLONG*>(CoTaskMemAlloc(intervals.size() * sizeof(LONGLONG)));
  if (!list) return E_OUTOFMEMORY;
  std::copy(intervals.begin(), intervals.end(), list);
  *frameTimes = list;
  return S_OK;
}

HRESULT NullCameraFilter::GetNumDropped(LONG* dropped) {
  if (!dropped) return E_POINTER;
  *dropped = dropped_.Dropped();
  return S_OK;
}

HRESULT NullCameraFilter::GetNumNotDropped(LONG* notDropped) {
  if (!notDropped) return E_POINTER;
  // This count comes from the capture pin rather than from dropped_, and is 0 before Load.
  const Pins pins = BoundPins();
  *notDropped = pins.capture ? pins.capture->DeliveredSinceStart() : 0;
  return S_OK;
}

HRESULT NullCameraFilter::GetDroppedInfo(LONG size, LONG* frames, LONG* copied) {
  return dropped_.History(size, frames, copied);
}

HRESULT NullCameraFilter::GetAverageFrameSize(LONG* averageSize) {
  if (!averageSize) return E_POINTER;
  const Pins pins = BoundPins();
  // Reached only while unbound; a bound filter reports the size of the pin's current format
  // without checking for a connection.
  if (!pins.capture) return VFW_E_NOT_CONNECTED;
  *averageSize = static_cast<LONG>(FrameBytes(pins.capture->CurrentFormat()));
  return S_OK;
}

HRESULT CreateNullCamera(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // This local reference ends on return. A successful query leaves the caller with its own, and a
  // failed one lets the filter go.
  ComPtr<NullCameraFilter> filter = MakeFilter<NullCameraFilter>();
  if (!filter) return E_OUTOFMEMORY;
  return filter->QueryInterface(riid, ppv);
}

}  // namespace ombrix::media::camera
