// NullCameraFilter: the video capture filter (CLSID_VideoCapture) driving the NULL camera, a
// synthetic camera whose frames are drawn by the driver in driver/ and carry the frame stripe
// (its layout: stripe/frame_stripe.h) with each sample's frame number and stream time.
//
// Before Load it already answers IAMVideoControl, IAMCameraControl, IAMDroppedFrames,
// IAMVideoProcAmp, IKsPropertySet and IPersistPropertyBag, and has no pins. Load binds it to a
// NULL camera named by the bag's "VCapName" and makes the three output pins "Preview",
// "Capture" and "Still" (see CameraPin). Properties work in every state and show in the next
// frame made. Once bound they are the device's (driver/device_states.h): a filter loaded later
// for the same name, as when the graph is rebuilt, starts with the values last set; before Load
// they are a detached set of the filter's own, dropped by Load (see PropertyBinding).
//
// Lifetime: reference counted (BaseFilter); pins and pictures go with it, the device's
// properties stay.
// Threads: any thread for the interfaces; the pins stream on their own threads. The binding lock
// guards the device binding and the pin pointers; it is never held while calling out.
#pragma once

#include <memory>
#include <mutex>

#include "media/filter_base/base_filter.h"
#include "media/base/camera.h"
#include "media/filters/camera/camera_pin.h"
#include "media/filters/camera/dropped_frames.h"
#include "media/filters/camera/property_binding.h"
#include "media/filters/camera/property_faces.h"
#include "media/filters/camera/shared_frames.h"

namespace ombrix::media::camera {

class NullCameraFilter final
    : public FilterWithInterfaces<IAMVideoControl, IAMDroppedFrames, IKsPropertySet, IPersistPropertyBag> {
 public:
  NullCameraFilter();

  HRESULT GetClassID(CLSID* clsid) override { return BaseFilter::GetClassID(clsid); }

  // IPersistPropertyBag. Load: S_OK; E_POINTER without a bag; E_UNEXPECTED when already bound;
  // the bag's failure to read; HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) when "VCapName" is
  // missing, not a string, or names no present NULL camera (the filter then stays unbound).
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

  // IAMDroppedFrames, for the capture pin since it last started.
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

 private:
  struct Pins {
    CameraPin* preview = nullptr;
    CameraPin* capture = nullptr;
    CameraPin* still = nullptr;
  };
  Pins BoundPins() const;
  // Our pin behind `pin`, or null (a null pointer, another filter's pin, an unbound filter).
  CameraPin* OwnPin(IPin* pin) const;

  PropertyBinding properties_;
  CameraControlFace cameraControl_;
  VideoProcAmpFace videoProcAmp_;
  DroppedFrames dropped_;

  mutable std::mutex bindLock_;
  std::unique_ptr<SharedFrames> frames_;  // guarded by bindLock_; set once by Load
  Pins pins_;                             // guarded by bindLock_
};

// Makes a NULL camera filter and queries it for riid (the class factory of CLSID_VideoCapture).
// S_OK; E_POINTER; E_OUTOFMEMORY; E_NOINTERFACE (*ppv then null).
HRESULT CreateNullCamera(REFIID riid, void** ppv);

}  // namespace ombrix::media::camera
