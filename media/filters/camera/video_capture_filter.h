// VideoCaptureFilter: the video capture filter (CLSID_VideoCapture). Load binds it to the camera
// the bag's "VCapName" names, which the device table says is one of two kinds:
//   - a name without a host node is the NULL camera, a synthetic camera whose frames are drawn by
//     the driver in driver/ and carry the frame stripe (its layout: stripe/frame_stripe.h) with
//     each sample's frame number and stream time; its pins are CameraPin (camera_pin.h);
//   - a name with a host node ("/dev/video0") is a V4L2 camera (v4l2/v4l2_camera.h), opened at
//     Load and kept open until the filter goes; its pins are V4l2CameraPin (v4l2_camera_pin.h),
//     fed by the camera's one stream (V4l2CameraFeed).
// Either way the filter then has the three output pins "Preview", "Capture" and "Still", and
// answers the same interfaces the same way, so the application cannot tell the two apart.
//
// Before Load it already answers IAMVideoControl, IAMCameraControl, IAMDroppedFrames,
// IAMVideoProcAmp, IKsPropertySet and IPersistPropertyBag, and has no pins. Properties work in
// every state. Once bound they are the device's: a NULL camera's values are kept per device name
// (driver/device_states.h), so a filter loaded later for the same name starts with the values
// last set; a V4L2 camera's live in the camera (v4l2/camera_controls.h), and a property the
// camera lacks is unsupported. Before Load they are a detached set of the filter's own, dropped
// by Load (see PropertyBinding).
//
// Lifetime: reference counted (BaseFilter); pins, pictures and the V4L2 camera go with it, a NULL
// device's properties stay. A V4L2 camera streams from the filter leaving Stopped until it is
// Stopped again.
// Threads: any thread for the interfaces; the NULL camera's pins stream on their own threads, a
// V4L2 camera's on the camera's stream thread. The binding lock guards the device binding and the
// pin pointers; it is never held while calling out. Lock order: media/LOCKING.md ("camera binding").
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "media/base/camera.h"
#include "media/filter_base/base_filter.h"
#include "media/filters/camera/camera_output.h"
#include "media/filters/camera/dropped_frames.h"
#include "media/filters/camera/property_binding.h"
#include "media/filters/camera/property_faces.h"
#include "media/filters/camera/shared_frames.h"
#include "media/filters/camera/v4l2_camera_feed.h"

namespace ombrix::media::camera {

class VideoCaptureFilter final
    : public FilterWithInterfaces<IAMVideoControl, IAMDroppedFrames, IKsPropertySet, IPersistPropertyBag> {
 public:
  VideoCaptureFilter();
  ~VideoCaptureFilter() override;

  HRESULT GetClassID(CLSID* clsid) override { return BaseFilter::GetClassID(clsid); }

  // IPersistPropertyBag. Load: S_OK; E_POINTER without a bag; E_UNEXPECTED when already bound;
  // the bag's failure to read; HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) when "VCapName" is
  // missing, not a string, or names no present camera, and when the V4L2 node behind the name is
  // no camera, cannot be opened or streams no format this filter can deliver (one debug line
  // then names the node and why). The filter then stays unbound.
  HRESULT InitNew() override { return E_NOTIMPL; }
  HRESULT Load(IPropertyBag* bag, IErrorLog* log) override;
  HRESULT Save(IPropertyBag*, BOOL, BOOL) override { return E_NOTIMPL; }

  // IAMVideoControl. Only the still pin has a mode, the one-shot trigger: SetMode(still, Trigger)
  // sends one still from the next frame (VFW_E_NOT_RUNNING unless running, VFW_E_NOT_CONNECTED
  // when the still pin is not connected); flip modes are not supported (E_INVALIDARG), nor a
  // pin of another filter (E_INVALIDARG). GetMode reports 0: a trigger is no lasting mode.
  HRESULT GetCaps(IPin* pin, LONG* flags) override;
  HRESULT SetMode(IPin* pin, LONG mode) override;
  HRESULT GetMode(IPin* pin, LONG* mode) override;
  HRESULT GetCurrentActualFrameRate(IPin* pin, LONGLONG* frameTime) override;
  HRESULT GetMaxAvailableFrameRate(IPin* pin, LONG index, SIZE dimensions, LONGLONG* frameTime) override;
  HRESULT GetFrameRateList(IPin* pin, LONG index, SIZE dimensions, LONG* count, LONGLONG** frameTimes) override;

  // IAMDroppedFrames, for the capture pin since it last started: frames it dropped for want of a
  // free buffer and, on a V4L2 camera, frames the camera lost (gaps in its frame sequence) or sent
  // corrupt while the filter ran.
  HRESULT GetNumDropped(LONG* dropped) override;
  HRESULT GetNumNotDropped(LONG* notDropped) override;
  HRESULT GetDroppedInfo(LONG size, LONG* frames, LONG* copied) override;
  HRESULT GetAverageFrameSize(LONG* averageSize) override;

  // IKsPropertySet: the camera has no property sets of its own (E_PROP_SET_UNSUPPORTED).
  HRESULT Set(REFGUID, DWORD, LPVOID, DWORD, LPVOID, DWORD) override { return E_PROP_SET_UNSUPPORTED; }
  HRESULT Get(REFGUID, DWORD, LPVOID, DWORD, LPVOID, DWORD, DWORD*) override { return E_PROP_SET_UNSUPPORTED; }
  HRESULT QuerySupported(REFGUID, DWORD, DWORD*) override { return E_PROP_SET_UNSUPPORTED; }

 protected:
  void* FindInterface(REFIID riid) override;
  // A V4L2 camera streams while the filter is not stopped.
  HRESULT OnActive() override;
  void OnInactive() override;

 private:
  struct Pins {
    CameraOutput* preview = nullptr;
    CameraOutput* capture = nullptr;
    CameraOutput* still = nullptr;
  };
  HRESULT BindNullCamera(int index, std::u16string_view deviceName);
  HRESULT BindV4l2Camera(const std::string& node);
  bool IsBoundLocked() const { return pins_.capture != nullptr; }
  Pins BoundPins() const;
  V4l2CameraFeed* Feed() const;
  // Our pin behind `pin`, or null (a null pointer, another filter's pin, an unbound filter).
  CameraOutput* OwnPin(IPin* pin) const;

  PropertyBinding properties_;
  CameraControlFace cameraControl_;
  VideoProcAmpFace videoProcAmp_;
  DroppedFrames dropped_;

  mutable std::mutex bindLock_;
  // Set once by Load, one of the two: the NULL camera's pictures, or the V4L2 camera's stream.
  std::unique_ptr<SharedFrames> frames_;  // guarded by bindLock_
  std::unique_ptr<V4l2CameraFeed> feed_;  // guarded by bindLock_
  Pins pins_;                             // guarded by bindLock_
};

// Makes a video capture filter and queries it for riid (the class factory of CLSID_VideoCapture).
// S_OK; E_POINTER; E_OUTOFMEMORY; E_NOINTERFACE (*ppv then null).
HRESULT CreateVideoCapture(REFIID riid, void** ppv);

}  // namespace ombrix::media::camera
