// The exported entry points of the module "CameraGrabber.dll".
#include "media/grabber/grabber_filter.h"
#include "platform/com/class_registry.h"

// Registers the grabber class with the object model of the program that loaded the module.
// Calling it again registers it again (S_OK). The module stays mapped once loaded (see the
// CMakeLists), so the registration outlives the loader's FreeLibrary.
extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer() {
  return ombrix::com::RegisterClassFactory(CLSID_CameraGrabber, ombrix::media::CreateGrabberFilter);
}
