// The seam's host side and the choice CameraDeviceIo makes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/videodev2.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "media/filters/camera/v4l2/device_io.h"
#include "tests/media/filters/camera/v4l2/fake/fake_camera_support.h"
#include "tests/support/temp_folder.h"

namespace ombrix::media::v4l2 {
namespace {

// The names are put in out of order, and sorting them as text would place video10 before video2,
// so the expected list proves that nodes are ordered by number. Names with no digits (video), with
// letters after the prefix (videoX) or after the digits (video1a), or with another prefix must be
// left out.
TEST(HostDeviceIo, ListsVideoNodesInNumberOrder) {
  test_support::TempFolder folder;
  ASSERT_FALSE(folder.path().empty());
  for (const char* name : {"video10", "video2", "video0", "video", "videoX", "video1a", "vbi0", "media0"})
    folder.Put(name, "");
  const std::string dev = folder.path().string();
  EXPECT_EQ((std::vector<std::string>{dev + "/video0", dev + "/video2", dev + "/video10"}), ListVideoNodesIn(dev));
  // A folder that does not exist gives an empty list, the same answer as a folder without cameras.
  EXPECT_TRUE(ListVideoNodesIn(dev + "/missing").empty());
}

TEST(HostDeviceIo, PassesCallsToTheCLibrary) {
  DeviceIo& host = HostDeviceIo();
  EXPECT_EQ(-1, host.Open("/nonexistent/video0", O_RDWR));
  EXPECT_EQ(ENOENT, errno);
  const int fd = host.Open("/dev/null", O_RDWR);
  ASSERT_GE(fd, 0);
  // Open was given O_RDWR alone, so close-on-exec is added by the host side; without it, programs
  // started by this process would inherit the descriptor.
  EXPECT_EQ(FD_CLOEXEC, fcntl(fd, F_GETFD) & FD_CLOEXEC);
  v4l2_capability caps{};
  EXPECT_EQ(-1, host.Ioctl(fd, VIDIOC_QUERYCAP, &caps));
  EXPECT_EQ(ENOTTY, errno) << "not a V4L2 device";
  pollfd entry{fd, POLLOUT, 0};
  // /dev/null can take a write at any time, so even a poll with time-out 0 reports one ready
  // entry.
  EXPECT_EQ(1, host.Poll(&entry, 1, 0));
  EXPECT_EQ(0, host.Close(fd));
}

// Run in a process of its own, since the process's seam is chosen once.
TEST(CameraDeviceIoDeathTest, IsTheFakeSetWhenOmbrixV4l2FakeIsSet) {
  // The threadsafe style starts the test program afresh for the child instead of just forking, so
  // a choice already made in this process is not carried into it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // One readable description and one missing file: the size of 2 checked below is the webcam's
  // nodes alone, which shows that a bad entry does not take the good one down with it.
  const std::string list = fake::testing::ExamplePath(fake::testing::kWebcam) + ",/nonexistent/cam.txt";
  EXPECT_EXIT(
      {
        setenv("OMBRIX_V4L2_FAKE", list.c_str(), 1);
        const bool fake = &CameraDeviceIo() != &HostDeviceIo() && CameraDeviceIo().ListVideoNodes().size() == 2;
        std::exit(fake ? 0 : 1);
      },
      ::testing::ExitedWithCode(0),
      "ombrix: OMBRIX_V4L2_FAKE: /nonexistent/cam.txt: cannot be read \\(No such file or directory\\); this fake "
      "camera is left out");
}

TEST(CameraDeviceIo, IsTheHostsWhenOmbrixV4l2FakeIsNotSet) {
  if (std::getenv("OMBRIX_V4L2_FAKE") != nullptr) GTEST_SKIP() << "OMBRIX_V4L2_FAKE is set here";
  EXPECT_EQ(&HostDeviceIo(), &CameraDeviceIo());
}

}  // namespace
}  // namespace ombrix::media::v4l2
