// The fake set a list of description files makes, as OMBRIX_V4L2_FAKE gives it.
#include "media/filters/camera/v4l2/fake/fake_camera_list.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/media/filters/camera/v4l2/fake/fake_camera_support.h"
#include "tests/support/temp_folder.h"

namespace ombrix::media::v4l2::fake::testing {
namespace {

using Nodes = std::vector<std::string>;

std::string Card(FakeDeviceIo& io, const std::string& path) {
  File file(io, path);
  v4l2_capability caps{};
  EXPECT_EQ(0, file.Call(VIDIOC_QUERYCAP, caps));
  return reinterpret_cast<const char*>(caps.card);
}

// Cameras are numbered in list order, a metadata node taking its own number; a file that cannot
// be read or parsed is named on one line each and left out, and the others go on.
TEST(FakeCameraList, NumbersTheCamerasThatLoadAndReportTheOthers) {
  test_support::TempFolder folder;
  ASSERT_FALSE(folder.path().empty());
  folder.Put("bad.txt", "format YUYV\nsize 640x480 interval 1/30\ncontrol brigthness int 0 255 1 128\n");
  folder.Put("meta.txt", "card Lone Metadata\nmetadata-only\n");
  const std::string bad = (folder / "bad.txt").string();
  const std::string missing = (folder / "missing.txt").string();
  const std::string list = ExamplePath(kWebcam) + "," + missing + "," + bad + ",," + ExamplePath(kMjpgCamera) + "," +
                           (folder / "meta.txt").string();
  std::ostringstream problems;
  std::unique_ptr<FakeDeviceIo> io = FakeDeviceIoFromList(list, problems);

  EXPECT_EQ(Nodes({"/dev/video0", "/dev/video1", "/dev/video2", "/dev/video3"}), io->ListVideoNodes());
  EXPECT_EQ("USB Camera: USB Camera", Card(*io, "/dev/video1")) << "the webcam's metadata node";
  EXPECT_EQ("Conference Cam", Card(*io, "/dev/video2"));
  EXPECT_EQ("Lone Metadata", Card(*io, "/dev/video3"));
  EXPECT_EQ("ombrix: OMBRIX_V4L2_FAKE: " + missing +
                ": cannot be read (No such file or directory); this fake camera is left out\n"
                "ombrix: OMBRIX_V4L2_FAKE: " +
                bad + ":3: unknown control 'brigthness'; this fake camera is left out\n",
            problems.str());
}

TEST(FakeCameraList, BusInfoIsMadeUpPerCameraWhenNotDescribed) {
  auto io = FakeSet(
      {Described("format GREY\nsize 64x64 interval 1/30\n"), Described("format GREY\nsize 64x64 interval 1/30\n")});
  File second(*io, "/dev/video1");
  v4l2_capability caps{};
  ASSERT_EQ(0, second.Call(VIDIOC_QUERYCAP, caps));
  EXPECT_EQ("usb-0000:00:14.0-2", std::string(reinterpret_cast<const char*>(caps.bus_info)));
  EXPECT_EQ("Fake Camera", std::string(reinterpret_cast<const char*>(caps.card)));
}

}  // namespace
}  // namespace ombrix::media::v4l2::fake::testing
