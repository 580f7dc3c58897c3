// VideoCaptureFilter's binding to a device at Load: which kind of camera a name means, and the
// pins and properties of each kind.
#include <memory>
#include <utility>

#include "media/filters/camera/camera_pin.h"
#include "media/filters/camera/driver/device_states.h"
#include "media/filters/camera/null_camera_device.h"
#include "media/filters/camera/v4l2_capabilities.h"
#include "media/filters/camera/v4l2_node_seam.h"
#include "media/filters/camera/video_capture_debug_line.h"
#include "media/filters/camera/video_capture_filter.h"
#include "platform/com/scoped_variant.h"
#include "platform/kernel/device_manager.h"

namespace ombrix::media::camera {
namespace {

// Shared by the ways a name can fail to lead to a usable camera; for a V4L2 node the debug line
// tells the cases apart.
constexpr HRESULT kNoSuchCamera = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);

// Why a camera that opened cannot be used: it streams only formats the filter cannot deliver.
std::string NoUsableFormat(const v4l2::V4l2Camera& camera) {
  // The separator starts as " (" and turns into ", " after the first format, giving "/dev/video0:
  // no format this program can stream (A, B)". With no formats listed no bracket is opened, so
  // none is closed.
  std::string text = camera.Node().path + ": no format this program can stream";
  const char* separator = " (";
  for (const v4l2::UnsupportedFormat& format : camera.UnsupportedFormats()) {
    text += separator + format.Describe();
    separator = ", ";
  }
  if (!camera.UnsupportedFormats().empty()) text += ")";
  return text;
}

}  // namespace

HRESULT VideoCaptureFilter::Load(IPropertyBag* bag, IErrorLog* log) {
  if (!bag) return E_POINTER;
  {
    // An early refusal only. The lock is released before the bag is called, so another Load may
    // bind in the meantime, and both Bind methods check again under the lock.
    std::lock_guard guard(bindLock_);
    if (IsBoundLocked()) return E_UNEXPECTED;
  }
  ScopedVariant name;
  HRESULT hr = bag->Read(u"VCapName", name.Get(), log);
  if (FAILED(hr)) return hr;
  // A bag may answer S_OK and leave the value as it was.
  if (V_VT(name.Get()) != VT_BSTR || !V_BSTR(name.Get())) return kNoSuchCamera;
  // A view into the BSTR that name owns, so name has to live until the bind below returns.
  const std::u16string_view deviceName(V_BSTR(name.Get()));
  // NULL camera names are tried first; only other names are looked up for a host node.
  if (const std::optional<int> index = NullCameraIndexOf(deviceName)) return BindNullCamera(*index, deviceName);
  const std::optional<std::string> node = ombrix::kernel::DeviceHostPath(DEVCLASS_CAMERA_GUID, deviceName);
  if (!node || node->empty()) return kNoSuchCamera;
  return BindV4l2Camera(*node);
}

HRESULT VideoCaptureFilter::BindNullCamera(int index, std::u16string_view deviceName) {
  std::shared_ptr<CameraProperties> device = DevicePropertiesOf(deviceName);
  std::lock_guard guard(bindLock_);
  if (IsBoundLocked()) return E_UNEXPECTED;
  // Must precede the next statement, which moves device away.
  properties_.Bind(PropertyTargetOf(device));
  // Made before the pins because each of them is given a reference to it.
  frames_ = std::make_unique<SharedFrames>(index, std::move(device));
  auto& preview = AddPin(std::make_unique<CameraPin>(*this, CameraPinRole::Preview, *frames_, nullptr));
  auto& capture = AddPin(std::make_unique<CameraPin>(*this, CameraPinRole::Capture, *frames_, &dropped_));
  auto& still = AddPin(std::make_unique<CameraPin>(*this, CameraPinRole::Still, *frames_, nullptr));
  preview.FollowFormatOf(capture);
  // Assigned last: IsBoundLocked tests pins_.capture, so this is what marks the filter as bound.
  pins_ = {&preview, &capture, &still};
  return S_OK;
}

// The node is opened outside the lock; a camera that lost the race to bind closes after it.
HRESULT VideoCaptureFilter::BindV4l2Camera(const std::string& node) {
  v4l2::NodeReport report;
  std::shared_ptr<v4l2::V4l2Camera> camera = v4l2::V4l2Camera::Open(FilterDeviceIo(), node, &report);
  if (!camera) {
    VideoCaptureDebugLine(report.Describe());
    return kNoSuchCamera;
  }
  // The camera opened but has no mode to offer, so pins would have nothing to stream. Returning
  // drops the only reference to it, before any member has changed.
  if (camera->Modes().empty()) {
    VideoCaptureDebugLine(NoUsableFormat(*camera));
    return kNoSuchCamera;
  }
  // One immutable copy, shared by the three pins and the feed, so they all work from the same
  // lists.
  auto capabilities = std::make_shared<const V4l2Capabilities>(CapabilitiesOfModes(camera->Modes()));
  std::shared_ptr<v4l2::CameraControls> controls(camera, &camera->Controls());  // keeps the camera open

  std::lock_guard guard(bindLock_);
  // The guard is declared after camera and controls, so on this return it unlocks first and the
  // camera is let go outside the lock.
  if (IsBoundLocked()) return E_UNEXPECTED;
  properties_.Bind(PropertyTargetOf(std::move(controls)));
  auto pin = [&](CameraPinRole role, DroppedFrames* dropped) -> V4l2CameraPin& {
    // Only the capture pin is given a drop counter, since IAMDroppedFrames reports on that pin
    // alone.
    return AddPin(std::make_unique<V4l2CameraPin>(*this, role, capabilities, camera, dropped));
  };
  V4l2CameraPin& preview = pin(CameraPinRole::Preview, nullptr);
  V4l2CameraPin& capture = pin(CameraPinRole::Capture, &dropped_);
  V4l2CameraPin& still = pin(CameraPinRole::Still, nullptr);
  preview.FollowFormatOf(capture);
  // The feed takes plain pointers to the pins, so all three must exist by now.
  feed_ = std::make_unique<V4l2CameraFeed>(*this, camera, capabilities, V4l2CameraFeed::Pins{&preview, &capture, &still});
  pins_ = {&preview, &capture, &still};
  return S_OK;
}

}  // namespace ombrix::media::camera
