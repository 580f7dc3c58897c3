// The camera's IAMCameraControl and IAMVideoProcAmp. The two interfaces have methods of the same
// names and signatures, so each is an object of its own inside the filter that forwards, with its
// property set, to the CameraProperties the filter is bound to now; their IUnknown is the filter's.
// Lifetime: members of the filter. Threads: any (PropertyBinding and CameraProperties lock).
#pragma once

#include "media/base/camera.h"
#include "media/filters/camera/property_binding.h"

namespace ombrix::media::camera {

template <class Interface, PropertySet kSet>
class PropertyFace final : public Interface {
 public:
  // owner answers IUnknown; both must outlive the face.
  PropertyFace(IUnknown& owner, const PropertyBinding& properties) : owner_(owner), properties_(properties) {}

  HRESULT QueryInterface(REFIID riid, void** ppv) override { return owner_.QueryInterface(riid, ppv); }
  ULONG AddRef() override { return owner_.AddRef(); }
  ULONG Release() override { return owner_.Release(); }

  HRESULT GetRange(LONG property, LONG* min, LONG* max, LONG* step, LONG* defaultValue, LONG* capsFlags) override {
    return properties_.Current()->GetRange(kSet, property, min, max, step, defaultValue, capsFlags);
  }
  HRESULT Set(LONG property, LONG value, LONG flags) override {
    return properties_.Current()->Set(kSet, property, value, flags);
  }
  HRESULT Get(LONG property, LONG* value, LONG* flags) override {
    return properties_.Current()->Get(kSet, property, value, flags);
  }

 private:
  IUnknown& owner_;
  const PropertyBinding& properties_;
};

using CameraControlFace = PropertyFace<IAMCameraControl, PropertySet::CameraControl>;
using VideoProcAmpFace = PropertyFace<IAMVideoProcAmp, PropertySet::VideoProcAmp>;

}  // namespace ombrix::media::camera
