// CameraGrabber.dll beside the test program: registered through its DllRegisterServer, the class
// is made by the program's own CoCreateInstance.
#include <gtest/gtest.h>

#include "media/base/filter.h"
#include "media/base/grabber.h"
#include "platform/com/activation.h"
#include "platform/com/apartment.h"
#include "platform/com/class_registry.h"
#include "platform/com/com_ptr.h"
#include "tests/media/grabber/grabber_module.h"

namespace ombrix::media {
namespace {

class GrabberModuleTest : public ::testing::Test {
 protected:
  GrabberModuleTest() {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    com::UnregisterClass(CLSID_CameraGrabber);  // an earlier test may have registered it
  }
  ~GrabberModuleTest() override { CoUninitialize(); }

  static HRESULT CreateGrabber(ComPtr<IBaseFilter>* filter) {
    return CoCreateInstance(CLSID_CameraGrabber, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, filter->PutVoid());
  }
};

TEST_F(GrabberModuleTest, RegistrationMakesTheClassAndOutlivesTheModulesRelease) {
  ComPtr<IBaseFilter> filter;
  ASSERT_EQ(CreateGrabber(&filter), REGDB_E_CLASSNOTREG);
  {
    testing::GrabberModule module(u"CameraGrabber.dll");
    ASSERT_TRUE(module.Loaded()) << "the module is built beside the test program";
    ASSERT_EQ(module.Register(), S_OK);
  }
  // The diagnostics unload the module right after registering, then create.
  ASSERT_EQ(CreateGrabber(&filter), S_OK);
  CLSID clsid{};
  EXPECT_EQ(filter->GetClassID(&clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_CameraGrabber);
  ComPtr<IGrabberCallback> callback;
  EXPECT_EQ(filter.As(IID_IGrabberCallback, &callback), S_OK);
}

}  // namespace
}  // namespace ombrix::media
