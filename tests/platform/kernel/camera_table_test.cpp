// The camera table built from OMBRIX_CAMERAS over the video nodes present: its order and names,
// the synthetic camera's index in the SampleCam key, and what the debug output says of nodes left
// out.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/kernel.h"
#include "platform/registry/registry.h"
#include "platform/registry/sample_camera_key.h"
#include "platform/win/wstring.h"
#include "tests/platform/kernel/fake_video_nodes.h"
#include "tests/platform/kernel/test_support.h"

namespace {

using ombrix::kernel::DeviceEntry;
using ombrix::kernel::VideoNode;
using ombrix::kernel::test::CaptureNode;
using ombrix::kernel::test::EnvGuard;
using ombrix::kernel::test::FakeVideoNodes;
using ombrix::kernel::test::LockedNode;
using ombrix::kernel::test::MetadataNode;
using ombrix::kernel::testing::DebugOutputCapture;

// The SampleCam key's "Index", or empty when the value is not there.
std::optional<DWORD> SampleCamIndex() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, SAMPLE_CAMERA_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
  DWORD index = 0;
  DWORD size = sizeof index;
  const LONG result =
      RegQueryValueExW(key, SAMPLE_CAMERA_INDEX_VALUE, nullptr, nullptr, reinterpret_cast<BYTE*>(&index), &size);
  RegCloseKey(key);
  return result == ERROR_SUCCESS ? std::optional<DWORD>(index) : std::nullopt;
}

// "CAM1:=/dev/video0 USB Camera", or "CAM2:=the synthetic camera": one entry in a line.
std::vector<std::string> Table() {
  std::vector<std::string> rows;
  for (const DeviceEntry& device : ombrix::kernel::PresentDevices(DEVCLASS_CAMERA_GUID)) {
    std::string row = WideToUtf8(device.name) + "=";
    row += device.hostPath.empty() ? device.description : device.hostPath + " " + device.description;
    rows.push_back(row);
  }
  return rows;
}

std::vector<std::string> Lines(const DebugOutputCapture& capture) {
  std::vector<std::string> lines;
  for (const std::u16string& line : capture.Lines()) lines.push_back(WideToUtf8(line));
  return lines;
}

struct TableCase {
  const char* name;
  const char* cameras;  // OMBRIX_CAMERAS; null for not set
  std::vector<VideoNode> nodes;
  std::vector<std::string> table;
  std::optional<DWORD> sampleCamIndex;
  std::vector<std::string> lines;
};

void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

const char kLockedLine[] = "ombrix: /dev/video2 skipped: permission denied (is the user in the video group?)";

// A webcam's capture and metadata nodes, a node the user may not open, and a second camera.
std::vector<VideoNode> FourNodes() {
  return {CaptureNode("/dev/video0", "USB Camera"), MetadataNode("/dev/video1"), LockedNode("/dev/video2"),
          CaptureNode("/dev/video3", "Integrated Camera")};
}

class CameraTableTest : public ::testing::TestWithParam<TableCase> {
 protected:
  void TearDown() override { ombrix::registry::testing::ResetRegistry(); }
};

TEST_P(CameraTableTest, FollowsTheSettingOverTheNodesPresent) {
  const TableCase& c = GetParam();
  EnvGuard env("OMBRIX_CAMERAS", c.cameras);
  FakeVideoNodes nodes(c.nodes);
  ombrix::kernel::testing::ResetDeviceTables();
  DebugOutputCapture capture;
  EXPECT_EQ(Table(), c.table);
  EXPECT_EQ(SampleCamIndex(), c.sampleCamIndex);
  EXPECT_EQ(Lines(capture), c.lines);
  EXPECT_EQ(ombrix::registry::testing::OpenKeyCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CameraTableTest,
    ::testing::Values(
        // Real cameras first in node order, then the synthetic camera, which discovery finds by its index.
        TableCase{"DefaultRealCamerasFirst",
                  nullptr,
                  FourNodes(),
                  {"CAM1:=/dev/video0 USB Camera", "CAM2:=/dev/video3 Integrated Camera", "CAM3:=the synthetic camera"},
                  3,
                  {kLockedLine}},
        // Without a camera plugged in nothing changes: CAM1: is the synthetic camera.
        TableCase{"DefaultWithoutCamera",
                  nullptr,
                  {},
                  {"CAM1:=the synthetic camera"},
                  1,
                  {"ombrix: no V4L2 capture camera found: no /dev/video* node"}},
        TableCase{"SyntheticOnly", "null", FourNodes(), {"CAM1:=the synthetic camera"}, 1, {}},
        TableCase{"TwoSynthetic", "null,null", {}, {"CAM1:=the synthetic camera", "CAM2:=the synthetic camera"}, 1, {}},
        TableCase{"SyntheticFirst",
                  "null,v4l2",
                  FourNodes(),
                  {"CAM1:=the synthetic camera", "CAM2:=/dev/video0 USB Camera", "CAM3:=/dev/video3 Integrated Camera"},
                  1,
                  {kLockedLine}},
        // A device path names one camera, in its place; naming it again (by v4l2) adds nothing.
        TableCase{"PathFirstThenTheRest",
                  "/dev/video3,v4l2",
                  FourNodes(),
                  {"CAM1:=/dev/video3 Integrated Camera", "CAM2:=/dev/video0 USB Camera"},
                  std::nullopt,
                  {kLockedLine}},
        TableCase{"PathNamedAgain",
                  "v4l2,/dev/video0,null",
                  FourNodes(),
                  {"CAM1:=/dev/video0 USB Camera", "CAM2:=/dev/video3 Integrated Camera", "CAM3:=the synthetic camera"},
                  3,
                  {kLockedLine}},
        TableCase{"OnePath", "/dev/video3", FourNodes(), {"CAM1:=/dev/video3 Integrated Camera"}, std::nullopt, {}},
        // A named node that is no camera says why.
        TableCase{
            "NamedNodesThatAreNoCamera",
            "/dev/video1,/dev/video2,/dev/video9,null",
            FourNodes(),
            {"CAM1:=the synthetic camera"},
            1,
            {"ombrix: /dev/video1 skipped: metadata only", kLockedLine, "ombrix: /dev/video9 skipped: no such node"}},
        // Asked for V4L2 cameras only and none there: the debug output says why.
        TableCase{"V4l2WithoutNode",
                  "v4l2",
                  {},
                  {},
                  std::nullopt,
                  {"ombrix: no V4L2 capture camera found: no /dev/video* node"}},
        TableCase{"V4l2WithoutCamera",
                  "v4l2",
                  {MetadataNode("/dev/video1"), LockedNode("/dev/video2")},
                  {},
                  std::nullopt,
                  {kLockedLine,
                   "ombrix: no V4L2 capture camera found: /dev/video1: metadata only; /dev/video2: permission denied "
                   "(is the user in the video group?)"}},
        TableCase{"None", "none", FourNodes(), {}, std::nullopt, {}}),
    [](const ::testing::TestParamInfo<TableCase>& info) { return std::string(info.param.name); });

TEST(CameraTable, WithoutAnInstalledSourceTheHostListingStandsIn) {
  EnvGuard env("OMBRIX_CAMERAS", "v4l2,null");
  ombrix::kernel::testing::ResetDeviceTables();
  // Every camera is a node of this machine's /dev (there may be none), before the synthetic camera.
  const std::vector<std::string> listed = ombrix::kernel::HostVideoNodeSource().list();
  const std::vector<DeviceEntry> devices = ombrix::kernel::PresentDevices(DEVCLASS_CAMERA_GUID);
  ASSERT_FALSE(devices.empty());
  EXPECT_EQ(devices.back().hostPath, "");
  for (size_t i = 0; i + 1 < devices.size(); ++i)
    EXPECT_NE(std::find(listed.begin(), listed.end(), devices[i].hostPath), listed.end()) << devices[i].hostPath;
  ombrix::kernel::testing::ResetDeviceTables();
  ombrix::registry::testing::ResetRegistry();
}

}  // namespace
