// The camera's IAMCameraControl and IAMVideoProcAmp. The two interfaces have methods of the same
// names and signatures, so each is an object of its own inside the filter that forwards to the
// one CameraProperties with its property set; their IUnknown is the filter's.
// Lifetime: members of the filter. Threads: any (CameraProperties locks).
#pragma once

#include "media/base/camera.h"
#include "media/filters/camera/driver/camera_properties.h"

namespace ombrix::media::camera {

template <class Interface, PropertySet kSet>
class PropertyFace final : public Interface {
 public:
  // owner answers IUnknown; both must outlive the face.
  PropertyFace(IUnknown& owner, CameraProperties& properties) : owner_(owner), properties_(properties) {}

  HRESULT QueryInterface(REFIID riid, void** ppv) override { return owner_.QueryInterface(riid, ppv); }
  ULONG AddRef() override { return owner_.AddRef(); }
  ULONG Release() override { return owner_.Release(); }

  HRESULT GetRange(LONG property, LONG* min, LONG* max, LONG* step, LONG* defaultValue, LONG* capsFlags) override {
    return properties_.GetRange(kSet, property, min, max, step, defaultValue, capsFlags);
  }
  HRESULT Set(LONG property, LONG value, LONG flags) override { return properties_.Set(kSet, property, value, flags); }
  HRESULT Get(LONG property, LONG* value, LONG* flags) override { return properties_.Get(kSet, property, value, flags); }

 private:
  IUnknown& owner_;
  CameraProperties& properties_;
};

using CameraControlFace = PropertyFace<IAMCameraControl, PropertySet::CameraControl>;
using VideoProcAmpFace = PropertyFace<IAMVideoProcAmp, PropertySet::VideoProcAmp>;

}  // namespace ombrix::media::camera
