// CameraGrabber.dll only under "\hard disk\" of the device root, with this test program in a
// folder of its own: the bare name is not found, the device path loads and registers it, and the
// class is made afterwards, as the diagnostics' registration search expects.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "platform/com/apartment.h"
#include "platform/com/class_registry.h"
#include "platform/kernel/settings.h"
#include "tests/media/filters/buffering/doubles/test_media_types.h"
#include "tests/media/grabber/grabber_module.h"
#include "tests/media/grabber/grabber_rig.h"
#include "tests/platform/kernel/test_support.h"
#include "tests/support/temp_folder.h"

namespace ombrix::media {
namespace {

using kernel::test::CurrentDirGuard;
using kernel::test::EnvGuard;
using test_support::TempFolder;

DWORD gContexts = 0;  // the sum of the contexts the routine was called with
HRESULT CountSample(IMediaSample*, DWORD context) {
  gContexts += context;
  return S_OK;
}

TEST(GrabberOnTheHardDisk, OnlyTheDevicePathFindsTheModuleAndItsRegistrationMakesTheClass) {
  ASSERT_FALSE(std::filesystem::exists(settings::ExecutableDirectory() / "CameraGrabber.dll"))
      << "this program must not sit beside the module";
  TempFolder root;
  std::filesystem::create_directories(root.path() / "hard disk");
  std::filesystem::copy_file(OMBRIX_GRABBER_MODULE, root.path() / "hard disk" / "CameraGrabber.dll");
  EnvGuard deviceRoot("OMBRIX_DEVICE_ROOT", root.path().c_str());
  CurrentDirGuard cwd(root.path());  // no module in the current directory either

  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  com::UnregisterClass(CLSID_CameraGrabber);
  const LPCWSTR searched[] = {u"CameraGrabber.dll", u"\\hard disk\\CameraGrabber.dll", u"\\release\\CameraGrabber.dll"};
  std::optional<size_t> served;
  for (size_t i = 0; i < std::size(searched) && !served; ++i) {
    testing::GrabberModule module(searched[i]);
    if (module.Loaded() && module.Register() == S_OK) served = i;
  }
  ASSERT_EQ(served, 1u);

  {
    // The grabber from the device path's module passes a sample through its routine.
    testing::GrabberRig rig(testing::VideoType(MEDIASUBTYPE_YUY2, 8, 4, 333333));
    ASSERT_TRUE(rig.Made());
    ASSERT_NO_FATAL_FAILURE(rig.Splice());
    ASSERT_EQ(rig.callback->SetCallback(CountSample, 3), S_OK);
    ASSERT_NO_FATAL_FAILURE(rig.Run());
    const BYTE bytes[] = {1, 2};
    EXPECT_EQ(rig.source->Push(bytes, 0, 1), S_OK);
    EXPECT_EQ(rig.sink->Samples().size(), 1u);
    EXPECT_EQ(gContexts, 3u);
  }
  CoUninitialize();
}

}  // namespace
}  // namespace ombrix::media
