// Discovery always waits out 500 ms of silence, so each case costs that much: keep them few.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "capture/capture_framework.h"
#include "platform/kernel/debug_output.h"
#include "platform/kernel/device_manager.h"
#include "platform/kernel/trust.h"
#include "platform/registry/registry.h"
#include "platform/registry/sample_camera_key.h"
#include "platform/win/wstring.h"
#include "tests/capture/framework/capture_framework_inspector.h"

namespace {

using ombrix::kernel::testing::DebugOutputCapture;
using ombrix::kernel::testing::DeviceTableOverride;
using ombrix::kernel::testing::TrustOverride;

// Opens the key without creating it, so the seeded registry must already contain it. The ASSERT
// needs a void function and leaves just this helper: the calling test runs on after a failure.
void SetSampleCamIndex(DWORD index) {
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, SAMPLE_CAMERA_KEY, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  RegSetValueExW(key, SAMPLE_CAMERA_INDEX_VALUE, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&index), sizeof(index));
  RegCloseKey(key);
}

// Copies the names, so the result stays valid after the framework is gone. The last index is
// inclusive and lies below 0 for an empty list, in which case the loop does not run.
std::vector<std::u16string> ListedNames(CCaptureFramework& framework) {
  std::vector<std::u16string> names;
  CaptureFrameworkInspector inspect(framework);
  for (LONG i = 0; i <= inspect.CameraList().GetLastIndex(); ++i) names.emplace_back(inspect.CameraList().GetName(i));
  return names;
}

// One device table and what discovery must make of it. In selected and nullDriverIndex, -1 stands
// for none.
struct DiscoveryCase {
  const char* name;
  std::vector<std::u16string> devices;
  DWORD trust;
  DWORD sampleCamIndex;  // the seeded NULL driver is CAM1:
  HRESULT result;
  std::vector<std::u16string> listed;
  LONG selected;
  LONG nullDriverIndex;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of a dump
// of its bytes.
void PrintTo(const DiscoveryCase& c, std::ostream* os) { *os << c.name; }

class CameraDiscoveryTest : public ::testing::TestWithParam<DiscoveryCase> {
 protected:
  // Each case writes the sample camera index into the shared registry, so it is put back to its
  // seeded state for the tests that follow.
  void TearDown() override { ombrix::registry::testing::ResetRegistry(); }
};

TEST_P(CameraDiscoveryTest, BuildsTheListAndSelectsTheStartCamera) {
  const DiscoveryCase& c = GetParam();
  // Devices, trust and registry must all be in place before InitCameraDriverList, which reads
  // them. The overrides are locals, so they last until the test ends.
  DeviceTableOverride devices(DEVCLASS_CAMERA_GUID, c.devices);
  TrustOverride trust(c.trust);
  SetSampleCamIndex(c.sampleCamIndex);
  auto framework = std::make_unique<CCaptureFramework>();
  CaptureFrameworkInspector inspect(*framework);

  DebugOutputCapture capture;
  EXPECT_EQ(framework->InitCameraDriverList(), c.result);
  EXPECT_EQ(ListedNames(*framework), c.listed);
  EXPECT_EQ(inspect.SelectedCamera(), c.selected);
  EXPECT_EQ(inspect.CameraList().GetNullDriverIndex(), c.nullDriverIndex);
  std::vector<std::u16string> expectedOutput;
  if (FAILED(c.result)) expectedOutput.push_back(u"CCaptureFramework: Failed setting up the camera data.\r\n");
  EXPECT_EQ(capture.Texts(), expectedOutput);
  // Discovery has to close the registry keys it opened on failing paths too, and while the
  // framework is still alive.
  EXPECT_EQ(ombrix::registry::testing::OpenKeyCount(), 0u);
}

// The null driver's name is built from the sample index: 2 gives CAM2:, which sits at list index
// 1, and the selection moves there as well. With trust 1 the same devices keep selection 0 and
// report no null driver. An empty name makes discovery fail and selects nothing, yet CAM4:, read
// before it, stays listed.
INSTANTIATE_TEST_SUITE_P(
    Cases, CameraDiscoveryTest,
    ::testing::Values(
        DiscoveryCase{"NoCamera", {}, 2, 1, E_FAIL, {}, -1, -1},
        DiscoveryCase{"OneCamera", {u"CAM1:"}, 2, 1, S_OK, {u"CAM1:"}, 0, 0},
        DiscoveryCase{"ThreeInAnnouncementOrder",
                      {u"CAM9:", u"CAM3:", u"CAM5:"}, 2, 1, S_OK, {u"CAM9:", u"CAM3:", u"CAM5:"}, 0, -1},
        DiscoveryCase{"EmptyNameFailsTheWhole", {u"CAM4:", u""}, 2, 1, E_FAIL, {u"CAM4:"}, -1, -1},
        DiscoveryCase{"TrustedFindsNullDriver", {u"CAM1:", u"CAM2:"}, 2, 2, S_OK, {u"CAM1:", u"CAM2:"}, 1, 1},
        DiscoveryCase{"BelowTrustNeverLooks", {u"CAM1:", u"CAM2:"}, 1, 2, S_OK, {u"CAM1:", u"CAM2:"}, 0, -1}),
    [](const ::testing::TestParamInfo<DiscoveryCase>& info) { return std::string(info.param.name); });

// One enumeration of three cameras shared by the lookups below.
class CameraListLookupTest : public ::testing::Test {
 protected:
  // The device override ends with this function, so the tests of this suite work on the list read
  // here and must not start discovery again.
  static void SetUpTestSuite() {
    DeviceTableOverride devices(DEVCLASS_CAMERA_GUID, {u"CAM1:", u"CAM2:", u"CAM3:"});
    framework_ = new CCaptureFramework;
    ASSERT_EQ(framework_->InitCameraDriverList(), S_OK);
  }
  static void TearDownTestSuite() {
    delete framework_;
    framework_ = nullptr;
  }
  // Shared and changeable: one test moves the selection, so no other test may count on its
  // starting value.
  static CCaptureFramework* framework_;
};
CCaptureFramework* CameraListLookupTest::framework_ = nullptr;

TEST_F(CameraListLookupTest, FindComparesExactlyAndCaseSensitively) {
  const CCameraDeviceList& list = CaptureFrameworkInspector(*framework_).CameraList();
  EXPECT_EQ(list.Find(u"CAM2:"), 1);
  EXPECT_EQ(list.Find(u"cam2:"), -1);
  EXPECT_EQ(list.Find(u"CAM2"), -1);
  EXPECT_EQ(list.Find(nullptr), -1);
  // A list that was never filled is searched without a match and gives the same -1.
  EXPECT_EQ(CCameraDeviceList().Find(u"CAM1:"), -1);
}

TEST_F(CameraListLookupTest, NamesAreHandedOutOnlyWithinBounds) {
  const CCameraDeviceList& list = CaptureFrameworkInspector(*framework_).CameraList();
  EXPECT_EQ(list.GetName(-1), nullptr);
  EXPECT_EQ(list.GetName(3), nullptr);
  EXPECT_EQ(WcsCmp(list.GetName(2), u"CAM3:"), 0);

  WCHAR** names = nullptr;
  LONG count = 0;
  ASSERT_EQ(framework_->GetDriverList(&names, &count), S_OK);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(WcsCmp(names[0], u"CAM1:"), 0);

  // A marker address that is compared and never dereferenced. Together with the count of 77 it
  // shows that a refused call leaves the caller's variables as they were, whichever pointer is
  // null and also for an empty list.
  WCHAR** sentinel = reinterpret_cast<WCHAR**>(0x1234);
  LONG sentinelCount = 77;
  EXPECT_EQ(framework_->GetDriverList(nullptr, &sentinelCount), E_FAIL);
  EXPECT_EQ(framework_->GetDriverList(&sentinel, nullptr), E_FAIL);
  EXPECT_EQ(CCameraDeviceList().GetNames(&sentinel, &sentinelCount), E_FAIL);
  EXPECT_EQ(sentinel, reinterpret_cast<WCHAR**>(0x1234));
  EXPECT_EQ(sentinelCount, 77);
}

TEST_F(CameraListLookupTest, SelectCameraDeviceKeepsTheSelectionOutsideTheList) {
  // The temporary inspector dies at the end of this line, but the reference stays good because it
  // points into the framework.
  LONG& selected = CaptureFrameworkInspector(*framework_).SelectedCamera();
  // Starts from 1, so a refused index that reset the selection to 0 or -1 would be noticed.
  EXPECT_EQ(framework_->SelectCameraDevice(1), S_OK);
  // The rows build on each other: the first two must leave the 1 selected above, and the last two
  // then move it. Index 3 is the first one past the three cameras.
  const struct {
    LONG index;
    HRESULT result;
    LONG selectedAfter;
  } cases[] = {{3, E_FAIL, 1}, {-1, E_FAIL, 1}, {2, S_OK, 2}, {0, S_OK, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(framework_->SelectCameraDevice(c.index), c.result) << c.index;
    EXPECT_EQ(selected, c.selectedAfter) << c.index;
  }
}

}  // namespace
