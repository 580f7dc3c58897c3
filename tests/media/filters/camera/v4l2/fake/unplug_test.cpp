// A camera that goes away, or cannot be opened.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/media/filters/camera/v4l2/fake/fake_camera_support.h"

namespace ombrix::media::v4l2::fake::testing {
namespace {

constexpr char kCamera[] = "format YUYV\nsize 160x120 interval 1/30\nmetadata-node\n";

using Nodes = std::vector<std::string>;

// Everything a program may still try on a file of an unplugged camera.
void ExpectGone(FakeDeviceIo& io, const File& file) {
  // Expects errors from calls on a file that was opened before the camera went. The file itself
  // stays open: its calls fail with ENODEV, not EBADF, and the caller still has to close it.
  v4l2_buffer buffer = CaptureBuffer();
  EXPECT_EQ(ENODEV, file.Call(VIDIOC_DQBUF, buffer));
  EXPECT_EQ(ENODEV, file.Call(VIDIOC_QBUF, buffer));
  EXPECT_EQ(ENODEV, StreamOn(file));
  v4l2_capability caps{};
  EXPECT_EQ(ENODEV, file.Call(VIDIOC_QUERYCAP, caps));
  pollfd entry{file.fd(), POLLIN, 0};
  // POLLERR is reported although just POLLIN was asked for, as with poll(2). POLLIN must stay
  // clear, or a program would go on trying to read frames.
  ASSERT_EQ(1, io.Poll(&entry, 1, 0));
  EXPECT_TRUE(entry.revents & POLLERR);
  EXPECT_FALSE(entry.revents & POLLIN);
  EXPECT_EQ(MAP_FAILED, io.Mmap(4096, PROT_READ, MAP_SHARED, file.fd(), 0));
  EXPECT_EQ(ENODEV, errno);
}

TEST(FakeUnplug, AfterTheDescribedFramesTheCameraIsGone) {
  auto io = FakeSet({Described(std::string(kCamera) + "unplug after 2\n")});
  // Both files are opened while the camera is present; after the unplug there would be no node to
  // open, and nothing to show ENODEV on.
  File file(*io, "/dev/video0");
  File metadata(*io, "/dev/video1");
  {
    Buffers buffers(*io, file, 4);
    buffers.QueueAll();
    ASSERT_EQ(0, StreamOn(file));
    // "unplug after 2" counts frames dequeued, not frames made: all three are produced, and after
    // the first dequeue both nodes are still listed. The second dequeue succeeds and takes the
    // camera away.
    ASSERT_EQ(3, io->ProduceFrames("/dev/video0", 3));
    v4l2_buffer buffer = CaptureBuffer();
    ASSERT_EQ(0, file.Call(VIDIOC_DQBUF, buffer));
    EXPECT_EQ(Nodes({"/dev/video0", "/dev/video1"}), io->ListVideoNodes());
    buffer = CaptureBuffer();
    ASSERT_EQ(0, file.Call(VIDIOC_DQBUF, buffer)) << "the last frame is delivered";
    ExpectGone(*io, file);  // the third frame, done but not dequeued, is lost with the camera
    EXPECT_EQ(0, io->ProduceFrames("/dev/video0", 1));
    v4l2_capability caps{};
    EXPECT_EQ(ENODEV, metadata.Call(VIDIOC_QUERYCAP, caps)) << "its metadata node went with it";
    EXPECT_EQ(Nodes{}, io->ListVideoNodes());
    // An open after the unplug fails with ENOENT, as the node no longer exists, while files opened
    // earlier get ENODEV.
    File again(*io, "/dev/video0");
    EXPECT_EQ(ENOENT, again.error());
  }
  // AllNodes still names the nodes of a camera that is unplugged; ListVideoNodes gives those
  // present now.
  EXPECT_EQ(Nodes({"/dev/video0", "/dev/video1"}), io->AllNodes());
}

// A program blocked in DQBUF or poll when the camera goes is woken with ENODEV / POLLERR.
TEST(FakeUnplug, WakesWhoeverWaits) {
  auto io = FakeSet({Described(kCamera)});
  File blocking(*io, "/dev/video0", O_RDWR);
  Buffers buffers(*io, blocking, 2);
  buffers.QueueAll();
  ASSERT_EQ(0, StreamOn(blocking));
  std::thread unplugger([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    io->Unplug("/dev/video1");  // either node names the camera
  });
  // No frame is asked for in this test, so the unplug is what ends this wait.
  v4l2_buffer buffer = CaptureBuffer();
  EXPECT_EQ(ENODEV, blocking.Call(VIDIOC_DQBUF, buffer));
  unplugger.join();
  ExpectGone(*io, blocking);
}

TEST(FakeUnplug, RealTimeStreamsEndWhenTheCameraGoes) {
  auto io = FakeSet({Described("format YUYV\nsize 160x120 interval 1/200\nunplug after 3\n")}, FramePacing::RealTime);
  File file(*io, "/dev/video0", O_RDWR);
  Buffers buffers(*io, file, 4);
  buffers.QueueAll();
  ASSERT_EQ(0, StreamOn(file));
  int frames = 0;
  int error = 0;
  // Frames 1 and 2 are dequeued and queued again. The third dequeue still succeeds, but its QBUF
  // already gets ENODEV, and the fourth dequeue fails with ENODEV and ends the loop with `frames`
  // at 3.
  while (error == 0) {
    v4l2_buffer buffer = CaptureBuffer();
    error = file.Call(VIDIOC_DQBUF, buffer);
    if (error == 0) {
      ++frames;
      EXPECT_EQ(frames < 3 ? 0 : ENODEV, file.Call(VIDIOC_QBUF, buffer)) << "gone right after the third";
    }
  }
  EXPECT_EQ(ENODEV, error);
  EXPECT_EQ(3, frames);
}

// A replugged camera gets its old node names back, but a file belongs to the device it was opened
// on: `old` keeps failing, and a program has to open the node again.
TEST(FakeUnplug, ReplugGivesANewDeviceAndLeavesOldFilesDead) {
  auto io = FakeSet({Described(kCamera)});
  File old(*io, "/dev/video0");
  EXPECT_FALSE(io->Replug("/dev/video0")) << "still plugged in";
  ASSERT_TRUE(io->Unplug("/dev/video0"));
  ASSERT_TRUE(io->Replug("/dev/video0"));
  EXPECT_EQ(Nodes({"/dev/video0", "/dev/video1"}), io->ListVideoNodes());
  File fresh(*io, "/dev/video0");
  v4l2_capability caps{};
  EXPECT_EQ(0, fresh.Call(VIDIOC_QUERYCAP, caps));
  EXPECT_EQ(ENODEV, old.Call(VIDIOC_QUERYCAP, caps));
  // No camera has this node, so there is nothing to unplug and the call says so.
  EXPECT_FALSE(io->Unplug("/dev/video7"));
}

TEST(FakeUnplug, ACameraWithAPresenceFileComesAndGoesWithIt) {
  // The process id in the name keeps test processes that run at the same time from sharing a
  // presence file.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("presence-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "cam.present";
  auto io = FakeSet({Described(kCamera + std::string("plugged while ") + file.string() + " exists\n")});
  EXPECT_EQ(Nodes{}, io->ListVideoNodes()) << "no file: not plugged in";
  EXPECT_EQ(ENOENT, File(*io, "/dev/video0").error());

  // The file's existence is what counts, not its content. The temporary stream is closed at the
  // end of this statement, so the file is there before the nodes are listed, with no call to
  // Replug.
  std::ofstream(file).put('\n');
  EXPECT_EQ(Nodes({"/dev/video0", "/dev/video1"}), io->ListVideoNodes());
  File opened(*io, "/dev/video0");
  v4l2_capability caps{};
  EXPECT_EQ(0, opened.Call(VIDIOC_QUERYCAP, caps));

  std::filesystem::remove(file);
  EXPECT_EQ(Nodes{}, io->ListVideoNodes());
  // Removing the file acts like Unplug for a file already open.
  EXPECT_EQ(ENODEV, opened.Call(VIDIOC_QUERYCAP, caps)) << "pulled out";
  std::filesystem::remove_all(folder);
}

TEST(FakeUnplug, NodesThatCannotBeOpened) {
  auto io = FakeSet({Described("format YUYV\nsize 160x120 interval 1/30\nunopenable\n")});
  EXPECT_EQ(Nodes{"/dev/video0"}, io->ListVideoNodes()) << "listed all the same";
  // A node that refuses to open is told apart from one that does not exist: EACCES here, ENOENT
  // for /dev/video1, which this camera lacks because its description has no metadata-node line.
  File denied(*io, "/dev/video0");
  EXPECT_EQ(EACCES, denied.error());
  File missing(*io, "/dev/video1");
  EXPECT_EQ(ENOENT, missing.error());
  v4l2_capability caps{};
  // A descriptor that was not opened here gives EBADF, as from the kernel, and not the ENODEV of
  // an unplugged camera.
  EXPECT_EQ(-1, io->Ioctl(99999, VIDIOC_QUERYCAP, &caps));
  EXPECT_EQ(EBADF, errno);
  EXPECT_EQ(-1, io->Close(99999));
  EXPECT_EQ(EBADF, errno);
}

}  // namespace
}  // namespace ombrix::media::v4l2::fake::testing
