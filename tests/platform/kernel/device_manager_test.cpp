#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/kernel.h"

using ombrix::kernel::testing::AnnounceDeviceArrival;
using ombrix::kernel::testing::AnnounceDeviceRemoval;
using ombrix::kernel::testing::DeviceTableOverride;

namespace {

// The camera class GUID as it lies in memory: Data1..Data3 little-endian, then the 8 bytes.
const std::vector<BYTE> kCameraClassBytes = {0x05, 0x8A, 0x99, 0xCB, 0x2C, 0x12, 0x66, 0x41,
                                             0x84, 0x6A, 0x93, 0x3E, 0x4D, 0x7E, 0x3C, 0x86};

// Lowest byte first whatever the host's byte order: 0x01020304 is stored as 04 03 02 01.
void PutDword(std::vector<BYTE>& bytes, DWORD value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<BYTE>(value >> (8 * i)));
}

// The record a reader must receive, built byte by byte.
std::vector<BYTE> ExpectedRecord(std::u16string_view name, bool attached) {
  // The header is 28 bytes, 16 for the GUID and 12 for three DWORDs; the name follows it directly.
  std::vector<BYTE> bytes = kCameraClassBytes;
  PutDword(bytes, 0);
  PutDword(bytes, attached ? 1 : 0);
  // Counted in bytes with the terminator: CAM1: gives (5 + 1) * 2 = 12. An empty name gives 0 and
  // has no terminator either.
  PutDword(bytes, name.empty() ? 0 : static_cast<DWORD>((name.size() + 1) * 2));
  if (!name.empty()) {
    for (char16_t c : name) {
      bytes.push_back(static_cast<BYTE>(c));
      bytes.push_back(static_cast<BYTE>(c >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
  }
  return bytes;
}

// A queue shaped like the one camera discovery uses (160-byte messages, no count limit).
class DeviceNotificationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // TRUE asks for the reading end, because the fixture only takes out what the notifier puts in.
    MSGQUEUEOPTIONS options{sizeof(MSGQUEUEOPTIONS), 0, 0, 160, TRUE};
    queue_ = CreateMsgQueue(nullptr, &options);
    ASSERT_NE(queue_, nullptr);
  }
  void TearDown() override { CloseMsgQueue(queue_); }

  // Every record queued right now.
  std::vector<std::vector<BYTE>> Drain(HANDLE queue = nullptr) {
    std::vector<std::vector<BYTE>> records;
    // As large as the queue's message limit, so a record that fitted the queue also fits here.
    BYTE buffer[160];
    DWORD read = 0;
    // With timeout 0 the read fails at once on an empty queue, which ends the loop. Nothing is
    // waited for, so the tests rely on records being queued before the announcing call returns. A
    // null argument selects the fixture's own queue.
    while (ReadMsgQueue(queue ? queue : queue_, buffer, sizeof buffer, &read, 0, nullptr))
      records.emplace_back(buffer, buffer + read);
    return records;
  }

  HANDLE queue_ = nullptr;
};

TEST_F(DeviceNotificationTest, AnnouncesPresentDevicesInTableOrderWithExactRecords) {
  const std::vector<std::vector<std::u16string>> tables = {
      {}, {u"CAM1:"}, {u"CAM1:", u"CAM2:", u"USBCAM10:"}};
  for (const auto& names : tables) {
    SCOPED_TRACE(names.size());
    DeviceTableOverride table(DEVCLASS_CAMERA_GUID, names);
    HANDLE notifications = RequestDeviceNotifications(&DEVCLASS_CAMERA_GUID, queue_, TRUE);
    ASSERT_NE(notifications, nullptr);
    std::vector<std::vector<BYTE>> records = Drain();
    ASSERT_EQ(records.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(records[i], ExpectedRecord(names[i], true)) << i;
    // The rounds share one queue, so each request is stopped before the next begins.
    EXPECT_TRUE(StopDeviceNotifications(notifications));
  }
}

TEST_F(DeviceNotificationTest, EmptyNameGivesZeroCbName) {
  DeviceTableOverride table(DEVCLASS_CAMERA_GUID, {u"CAM1:", u""});
  HANDLE notifications = RequestDeviceNotifications(&DEVCLASS_CAMERA_GUID, queue_, TRUE);
  std::vector<std::vector<BYTE>> records = Drain();
  ASSERT_EQ(records.size(), 2u);
  ASSERT_EQ(records[1].size(), DEVDETAIL_HEADER_SIZE);
  DEVDETAIL detail;
  // Only the header is copied, since an empty name leaves no bytes after it in the record.
  std::memcpy(&detail, records[1].data(), DEVDETAIL_HEADER_SIZE);
  EXPECT_EQ(detail.cbName, 0u);
  StopDeviceNotifications(notifications);
}

TEST_F(DeviceNotificationTest, LaterArrivalsFollowToEveryQueueUntilStopped) {
  DeviceTableOverride table(DEVCLASS_CAMERA_GUID, {u"CAM1:"});
  MSGQUEUEOPTIONS options{sizeof(MSGQUEUEOPTIONS), 0, 0, 160, TRUE};
  HANDLE second = CreateMsgQueue(nullptr, &options);
  HANDLE first = RequestDeviceNotifications(&DEVCLASS_CAMERA_GUID, queue_, TRUE);
  // FALSE leaves out the devices already present, so this queue hears nothing about CAM1: until it
  // is removed.
  HANDLE onlyNew = RequestDeviceNotifications(&DEVCLASS_CAMERA_GUID, second, FALSE);
  // A request for another class on the same queue: if classes were not told apart, the camera
  // records would arrive there twice.
  GUID otherClass = MakeGuid("{00000000-0000-0000-0000-000000000001}");
  HANDLE other = RequestDeviceNotifications(&otherClass, second, TRUE);

  AnnounceDeviceArrival(DEVCLASS_CAMERA_GUID, u"CAM7:");
  // The first queue also holds the CAM1: record from its initial listing, ahead of the new
  // arrival.
  EXPECT_EQ(Drain(), (std::vector<std::vector<BYTE>>{ExpectedRecord(u"CAM1:", true), ExpectedRecord(u"CAM7:", true)}));
  EXPECT_EQ(Drain(second), std::vector<std::vector<BYTE>>{ExpectedRecord(u"CAM7:", true)});

  AnnounceDeviceRemoval(DEVCLASS_CAMERA_GUID, u"CAM1:");
  EXPECT_EQ(Drain(), std::vector<std::vector<BYTE>>{ExpectedRecord(u"CAM1:", false)});
  // The removal is delivered although this request was never told that CAM1: was there.
  EXPECT_EQ(Drain(second), std::vector<std::vector<BYTE>>{ExpectedRecord(u"CAM1:", false)});
  // Announcements change the table as well: CAM1: plus CAM7: minus CAM1: leaves one device.
  ASSERT_EQ(ombrix::kernel::PresentDevices(DEVCLASS_CAMERA_GUID).size(), 1u);
  EXPECT_EQ(ombrix::kernel::PresentDevices(DEVCLASS_CAMERA_GUID)[0].name, u"CAM7:");

  ASSERT_TRUE(StopDeviceNotifications(first));
  // A handle is good for one stop; the second attempt must fail and set the error.
  EXPECT_FALSE(StopDeviceNotifications(first));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  AnnounceDeviceArrival(DEVCLASS_CAMERA_GUID, u"CAM8:");
  EXPECT_TRUE(Drain().empty());
  // Stopping one request must leave the others running.
  EXPECT_EQ(Drain(second).size(), 1u);
  StopDeviceNotifications(onlyNew);
  StopDeviceNotifications(other);
  CloseMsgQueue(second);
}

TEST_F(DeviceNotificationTest, OverrideRestoresThePreviousTable) {
  DeviceTableOverride outer(DEVCLASS_CAMERA_GUID, {u"A:"});
  {
    DeviceTableOverride inner(DEVCLASS_CAMERA_GUID, {u"B:", u"C:"});
    // The arrival joins the inner table, 2 + 1 = 3 devices, and has to vanish with it instead of
    // leaking into the outer one.
    AnnounceDeviceArrival(DEVCLASS_CAMERA_GUID, u"D:");
    EXPECT_EQ(ombrix::kernel::PresentDevices(DEVCLASS_CAMERA_GUID).size(), 3u);
  }
  auto devices = ombrix::kernel::PresentDevices(DEVCLASS_CAMERA_GUID);
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].name, u"A:");
}

TEST_F(DeviceNotificationTest, NameTooLongForTheQueueIsDroppedNotCut) {
  std::u16string longName(80, u'x');  // 28 + 162 bytes > 160
  DeviceTableOverride table(DEVCLASS_CAMERA_GUID, {longName, u"CAM2:"});
  HANDLE notifications = RequestDeviceNotifications(&DEVCLASS_CAMERA_GUID, queue_, TRUE);
  // The oversized record is left out whole, and the device listed after it is still announced.
  EXPECT_EQ(Drain(), std::vector<std::vector<BYTE>>{ExpectedRecord(u"CAM2:", true)});
  StopDeviceNotifications(notifications);
}

TEST_F(DeviceNotificationTest, BadArgumentsAreRefused) {
  EXPECT_EQ(RequestDeviceNotifications(nullptr, queue_, TRUE), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // A valid handle of the wrong kind: an event is neither a message queue nor a notification
  // request.
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  EXPECT_EQ(RequestDeviceNotifications(&DEVCLASS_CAMERA_GUID, event, TRUE), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(StopDeviceNotifications(event));
  CloseHandle(event);
}

}  // namespace
