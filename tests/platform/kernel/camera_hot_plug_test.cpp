// Cameras plugged in and pulled out while the process runs reach every queue that asked for the
// camera class, named as discovery expects; the watch behind it ends with the table.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/kernel.h"
#include "platform/registry/registry.h"
#include "platform/win/wstring.h"
#include "tests/platform/kernel/fake_video_nodes.h"
#include "tests/platform/kernel/test_support.h"

namespace {

using ombrix::kernel::test::CaptureNode;
using ombrix::kernel::test::EnvGuard;
using ombrix::kernel::test::Eventually;
using ombrix::kernel::test::FakeVideoNodes;
using ombrix::kernel::test::LockedNode;
using ombrix::kernel::testing::DebugOutputCapture;

// "+CAM3:" for an arrival, "-CAM1:" for a removal.
using Notice = std::string;

std::optional<Notice> NextNotice(HANDLE queue, DWORD timeoutMs = 5000) {
  BYTE buffer[160];
  DWORD read = 0;
  if (!ReadMsgQueue(queue, buffer, sizeof buffer, &read, timeoutMs, nullptr)) return std::nullopt;
  DEVDETAIL header;
  std::memcpy(&header, buffer, DEVDETAIL_HEADER_SIZE);
  EXPECT_EQ(header.guidDevClass, DEVCLASS_CAMERA_GUID);
  EXPECT_EQ(read, DEVDETAIL_HEADER_SIZE + header.cbName);
  std::u16string name(header.cbName == 0 ? 0 : header.cbName / sizeof(WCHAR) - 1, u'\0');
  std::memcpy(name.data(), buffer + DEVDETAIL_HEADER_SIZE, name.size() * sizeof(WCHAR));
  return (header.fAttached ? "+" : "-") + WideToUtf8(name);
}

std::vector<Notice> NoticesNow(HANDLE queue) {
  std::vector<Notice> notices;
  while (std::optional<Notice> notice = NextNotice(queue, 0)) notices.push_back(*notice);
  return notices;
}

std::optional<std::string> HostPathOf(const char16_t* name) {
  return ombrix::kernel::DeviceHostPath(DEVCLASS_CAMERA_GUID, name);
}

// This process's threads.
size_t ThreadCount() {
  size_t count = 0;
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (const dirent* entry = readdir(tasks))
      if (entry->d_name[0] != '.') ++count;
    closedir(tasks);
  }
  return count;
}

class CameraHotPlugTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MSGQUEUEOPTIONS options{sizeof(MSGQUEUEOPTIONS), 0, 0, 160, TRUE};
    everything_ = CreateMsgQueue(nullptr, &options);
    changesOnly_ = CreateMsgQueue(nullptr, &options);
    ASSERT_NE(everything_, nullptr);
    ASSERT_NE(changesOnly_, nullptr);
  }
  void TearDown() override {
    for (HANDLE notifications : subscriptions_) StopDeviceNotifications(notifications);
    CloseMsgQueue(everything_);
    CloseMsgQueue(changesOnly_);
    ombrix::kernel::testing::ResetDeviceTables();
    ombrix::registry::testing::ResetRegistry();
  }

  void Subscribe() {
    subscriptions_.push_back(RequestDeviceNotifications(&DEVCLASS_CAMERA_GUID, everything_, TRUE));
    subscriptions_.push_back(RequestDeviceNotifications(&DEVCLASS_CAMERA_GUID, changesOnly_, FALSE));
  }

  // The next notice, which both queues must receive.
  std::optional<Notice> NextChange() {
    std::optional<Notice> notice = NextNotice(everything_);
    EXPECT_EQ(NextNotice(changesOnly_), notice);
    return notice;
  }

  HANDLE everything_ = nullptr;
  HANDLE changesOnly_ = nullptr;
  std::vector<HANDLE> subscriptions_;
};

TEST_F(CameraHotPlugTest, ArrivalsTakeTheLowestFreeNameAndRemovalsTheirOwn) {
  EnvGuard env("OMBRIX_CAMERAS", "v4l2,null");
  FakeVideoNodes nodes({CaptureNode("/dev/video0", "USB Camera")});
  ombrix::kernel::testing::ResetDeviceTables();
  Subscribe();
  EXPECT_EQ(NoticesNow(everything_), (std::vector<Notice>{"+CAM1:", "+CAM2:"}));

  nodes.Plug(CaptureNode("/dev/video4", "Document Camera"));
  EXPECT_EQ(NextChange(), "+CAM3:");
  EXPECT_EQ(HostPathOf(u"CAM3:"), "/dev/video4");

  nodes.Unplug("/dev/video0");
  EXPECT_EQ(NextChange(), "-CAM1:");
  EXPECT_EQ(HostPathOf(u"CAM1:"), std::nullopt);

  // The name freed comes back for the next camera; the synthetic camera keeps CAM2: throughout.
  nodes.Plug(CaptureNode("/dev/video6", "USB Camera"));
  EXPECT_EQ(NextChange(), "+CAM1:");
  EXPECT_EQ(HostPathOf(u"CAM1:"), "/dev/video6");
  EXPECT_EQ(HostPathOf(u"CAM2:"), "");

  std::vector<std::string> table;
  for (const auto& device : ombrix::kernel::PresentDevices(DEVCLASS_CAMERA_GUID))
    table.push_back(WideToUtf8(device.name) + "=" + device.hostPath);
  EXPECT_EQ(table, (std::vector<std::string>{"CAM2:=", "CAM3:=/dev/video4", "CAM1:=/dev/video6"}));
  EXPECT_TRUE(NoticesNow(everything_).empty());
  EXPECT_TRUE(NoticesNow(changesOnly_).empty());
}

TEST_F(CameraHotPlugTest, ANodeThatCannotBeOpenedIsSaidOnceAndNotAnnounced) {
  EnvGuard env("OMBRIX_CAMERAS", "v4l2");
  FakeVideoNodes nodes({CaptureNode("/dev/video0", "USB Camera")});
  ombrix::kernel::testing::ResetDeviceTables();
  Subscribe();
  EXPECT_EQ(NoticesNow(everything_), std::vector<Notice>{"+CAM1:"});

  DebugOutputCapture capture;
  nodes.Plug(LockedNode("/dev/video2"));
  const int listed = nodes.Listings();
  ASSERT_TRUE(Eventually([&] { return nodes.Listings() >= listed + 3; }));  // a few looks at it
  nodes.Plug(CaptureNode("/dev/video3", "Integrated Camera"));
  EXPECT_EQ(NextChange(), "+CAM2:");
  EXPECT_EQ(capture.Lines(), std::vector<std::u16string>{
                                 u"ombrix: /dev/video2 skipped: permission denied (is the user in the video group?)"});
  // A camera that opened is not opened again at every look.
  EXPECT_EQ(nodes.Inspections("/dev/video0"), 1);
}

TEST_F(CameraHotPlugTest, ANamedNodeIsAnnouncedWhenItComesAndGoes) {
  EnvGuard env("OMBRIX_CAMERAS", "/dev/video2,null");
  FakeVideoNodes nodes({CaptureNode("/dev/video0", "USB Camera")});
  ombrix::kernel::testing::ResetDeviceTables();
  {
    DebugOutputCapture capture;
    Subscribe();
    EXPECT_EQ(capture.Lines(), std::vector<std::u16string>{u"ombrix: /dev/video2 skipped: no such node"});
  }
  EXPECT_EQ(NoticesNow(everything_), std::vector<Notice>{"+CAM1:"});

  nodes.Plug(CaptureNode("/dev/video2", "Document Camera"));
  EXPECT_EQ(NextChange(), "+CAM2:");
  EXPECT_EQ(HostPathOf(u"CAM2:"), "/dev/video2");
  nodes.Unplug("/dev/video2");
  EXPECT_EQ(NextChange(), "-CAM2:");
  EXPECT_EQ(HostPathOf(u"CAM1:"), "");
}

TEST_F(CameraHotPlugTest, AnOverriddenTableIsLeftAloneUntilItIsRestored) {
  EnvGuard env("OMBRIX_CAMERAS", "v4l2");
  FakeVideoNodes nodes({CaptureNode("/dev/video0", "USB Camera")});
  ombrix::kernel::testing::ResetDeviceTables();
  Subscribe();
  EXPECT_EQ(NoticesNow(everything_), std::vector<Notice>{"+CAM1:"});
  {
    ombrix::kernel::testing::DeviceTableOverride table(DEVCLASS_CAMERA_GUID, {u"CAM7:"});
    nodes.Plug(CaptureNode("/dev/video1", "Document Camera"));
    const int listed = nodes.Listings();
    ASSERT_TRUE(Eventually([&] { return nodes.Listings() >= listed + 2; }));
    EXPECT_TRUE(NoticesNow(everything_).empty());
    ASSERT_EQ(ombrix::kernel::PresentDevices(DEVCLASS_CAMERA_GUID).size(), 1u);
  }
  EXPECT_EQ(NextChange(), "+CAM2:");
}

TEST_F(CameraHotPlugTest, TheWatchEndsWithTheTable) {
  EnvGuard env("OMBRIX_CAMERAS", "v4l2,null");
  FakeVideoNodes nodes;
  ombrix::kernel::testing::ResetDeviceTables();
  std::thread([] {}).join();  // a sanitizer starts a helper thread of its own with the first thread
  const size_t before = ThreadCount();
  ombrix::kernel::PresentDevices(DEVCLASS_CAMERA_GUID);
  EXPECT_EQ(ThreadCount(), before + 1);
  ombrix::kernel::testing::ResetDeviceTables();
  EXPECT_EQ(ThreadCount(), before);

  // A setting that names no V4L2 node needs no watch.
  EnvGuard synthetic("OMBRIX_CAMERAS", "null");
  ombrix::kernel::PresentDevices(DEVCLASS_CAMERA_GUID);
  EXPECT_EQ(ThreadCount(), before);
}

}  // namespace
