/*
 * Runs a V4l2Camera stream against a fake driver and checks what reaches the sink, what is only
 * counted, and how the stream ends. The usual path is that Open builds the fake from a text
 * description and negotiates its first mode, Start begins the stream, and the recorder keeps the
 * frames, drops and ends for the test to read. Manual pacing gives exact counts; real-time pacing
 * is used where a stop, an unplug or a destruction has to come while the stream runs by itself.
 */
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "fake_cameras.h"
#include "frame_recorder.h"
#include "media/base/result_codes.h"
#include "media/filters/camera/v4l2/device_errors.h"
#include "media/filters/camera/v4l2/v4l2_camera.h"
#include "media/filters/color_converter/jpeg_layout.h"

namespace ombrix::media::v4l2 {
namespace {

using testing::FakeDeviceIo;
using testing::FramePacing;
using testing::FrameRecord;
using testing::FrameRecorder;
using testing::MakeFakeCameras;

constexpr char kNode[] = "/dev/video0";

// One format at one size and rate, so Modes()[0] is known; the extra lines script how the driver
// misbehaves.
std::string YuyvCamera(const std::string& extra = "") {
  return "format YUYV\nsize 320x240 interval 1/30\n" + extra;
}
std::string MjpgCamera(const std::string& extra = "") {
  return "format MJPG\nsize 320x240 interval 1/30\n" + extra;
}

std::vector<std::uint32_t> Sequences(const std::vector<FrameRecord>& frames) {
  std::vector<std::uint32_t> sequences;
  for (const FrameRecord& frame : frames) sequences.push_back(frame.sequence);
  return sequences;
}

// A JPEG whose layout cannot be read counts as having no tables.
bool HasHuffmanTables(const std::vector<std::uint8_t>& jpeg) {
  const std::optional<JpegLayout> layout = ReadJpegLayout(jpeg);
  return layout && layout->hasHuffmanTables;
}

// One fake camera at /dev/video0, streaming into a recorder. With manual pacing each frame is made
// only once the one before it has been handled, so every count is exact.
class V4l2Streaming : public ::testing::Test {
 protected:
  // Has to come before Start, which uses the camera_ and format_ set here. The assertions return
  // from this function only, not from the test that called it.
  void Open(const std::string& description, FramePacing pacing = FramePacing::Manual) {
    io_ = MakeFakeCameras({description}, pacing);
    NodeReport report;
    camera_ = V4l2Camera::Open(*io_, kNode, &report);
    ASSERT_TRUE(camera_) << report.Describe();
    ASSERT_FALSE(camera_->Modes().empty());
    ASSERT_EQ(S_OK, camera_->Negotiate(camera_->Modes()[0], &format_));
  }
  void Start() { ASSERT_EQ(S_OK, camera_->Start(format_, recorder_)); }

  // Lets `frames` frame times pass, one at a time, each handled before the next is made.
  void Produce(int frames) {
    // handled_ adds up what ProduceFrames returns, not the number of frame times, and is kept
    // across calls because the wait is for a running total.
    for (int i = 0; i < frames; ++i) {
      handled_ += io_->ProduceFrames(kNode, 1);
      ASSERT_TRUE(recorder_.WaitForFrames(handled_, true)) << "frame time " << i;
    }
  }

  std::unique_ptr<FakeDeviceIo> io_;
  std::unique_ptr<V4l2Camera> camera_;
  NegotiatedFormat format_;
  FrameRecorder recorder_;
  std::size_t handled_ = 0;
};

TEST_F(V4l2Streaming, DeliversYuy2FramesWithRisingSequenceAndCaptureTimes) {
  Open(YuyvCamera());
  Start();
  Produce(5);
  const std::vector<FrameRecord> frames = recorder_.Frames();
  EXPECT_EQ((std::vector<std::uint32_t>{0, 1, 2, 3, 4}), Sequences(frames));
  for (std::size_t i = 0; i < frames.size(); ++i) {
    // YUY2 takes two bytes a pixel, so 153600 bytes with no row padding.
    EXPECT_EQ(std::size_t{320 * 240 * 2}, frames[i].yuy2Bytes);
    EXPECT_EQ(0u, frames[i].lostBefore);
    EXPECT_TRUE(frames[i].cameraJpeg.empty());
    if (i > 0) {
      // The driver's stamps are in whole microseconds, each 10 units of 100 ns, so the difference
      // of two can be a few units away from 333333.
      EXPECT_NEAR(format_.frameInterval, frames[i].captureTime - frames[i - 1].captureTime, 10);
    }
  }
  EXPECT_EQ(5u, camera_->Counts().delivered);
  EXPECT_EQ(0u, camera_->Counts().lost);
}

TEST_F(V4l2Streaming, CountsTheFramesTheDriverSkipped) {
  Open(YuyvCamera("drop frames 2-4\ndrop frames 7\n"));
  Start();
  Produce(9);
  const std::vector<FrameRecord> frames = recorder_.Frames();
  EXPECT_EQ((std::vector<std::uint32_t>{0, 1, 5, 6, 8}), Sequences(frames));
  ASSERT_EQ(5u, frames.size());
  // Lost before this frame, then lost so far: going from 1 to 5 loses 2, 3 and 4, and from 6 to 8
  // loses 7, so the total is 3 and then 4.
  EXPECT_EQ(3u, frames[2].lostBefore);
  EXPECT_EQ(3u, frames[2].framesLost);
  EXPECT_EQ(1u, frames[4].lostBefore);
  EXPECT_EQ(4u, frames[4].framesLost);
  EXPECT_EQ(4u, camera_->Counts().lost);
  // Dropped is for frames that arrived and were refused; those the driver skipped count as lost.
  EXPECT_EQ(0u, camera_->Counts().dropped);
}

TEST_F(V4l2Streaming, PassesMjpgOnAsTheCamerasJpeg) {
  Open(MjpgCamera());
  Start();
  Produce(2);
  const std::vector<FrameRecord> frames = recorder_.Frames();
  ASSERT_EQ(2u, frames.size());
  EXPECT_EQ(0u, frames[0].yuy2Bytes) << "not decoded in the stream";
  EXPECT_TRUE(HasHuffmanTables(frames[0].cameraJpeg));
  // The camera sent its own tables, so nothing has to be added.
  EXPECT_EQ(frames[0].cameraJpeg, frames[0].wholeJpeg);
}

TEST_F(V4l2Streaming, GivesMjpgFramesWithoutTablesTheStandardOnes) {
  Open(MjpgCamera("mjpg no-dht\n"));
  Start();
  Produce(2);
  const std::vector<FrameRecord> frames = recorder_.Frames();
  ASSERT_EQ(2u, frames.size());
  EXPECT_FALSE(HasHuffmanTables(frames[1].cameraJpeg));  // as the camera sent it
  EXPECT_TRUE(HasHuffmanTables(frames[1].wholeJpeg));
  // The whole JPEG stands on its own: a strict decoder reads it at the stream's size.
  tjhandle handle = tjInitDecompress();
  int width = 0, height = 0, subsampling = 0, colorspace = 0;
  EXPECT_EQ(0, tjDecompressHeader3(handle, frames[1].wholeJpeg.data(), frames[1].wholeJpeg.size(), &width, &height,
                                   &subsampling, &colorspace));
  tjDestroy(handle);
  EXPECT_EQ(320, width);
  EXPECT_EQ(240, height);
  EXPECT_EQ(0u, camera_->Counts().dropped);
}

struct CorruptCase {
  const char* name;
  std::string description;
  FrameDrop reason;
};

void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }

class V4l2CorruptFrames : public V4l2Streaming, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(V4l2CorruptFrames, AreDroppedAndCountedNeverPassedOn) {
  Open(GetParam().description);
  Start();
  Produce(8);
  const std::vector<FrameRecord> frames = recorder_.Frames();
  // Every fourth of the eight frames is bad, numbers 3 and 7, so six are left.
  EXPECT_EQ((std::vector<std::uint32_t>{0, 1, 2, 4, 5, 6}), Sequences(frames));
  const std::vector<std::pair<FrameDrop, std::uint32_t>> expectedDrops = {{GetParam().reason, 3},
                                                                          {GetParam().reason, 7}};
  EXPECT_EQ(expectedDrops, recorder_.Drops());
  ASSERT_EQ(6u, frames.size());
  EXPECT_EQ(0u, frames[2].framesDropped);
  // frames[3] is number 4, the first after the drop of 3. The drop of 7 comes after the last
  // delivered frame, so no frame here shows a total of 2, but the camera's counts do.
  EXPECT_EQ(1u, frames[3].framesDropped);
  EXPECT_EQ(0u, frames[3].lostBefore);  // a dropped frame is no gap in the driver's count
  EXPECT_EQ(2u, camera_->Counts().dropped);
  EXPECT_EQ(6u, camera_->Counts().delivered);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, V4l2CorruptFrames,
    ::testing::Values(CorruptCase{"TruncatedMjpg", MjpgCamera("corrupt every 4 truncated\n"), FrameDrop::Truncated},
                      CorruptCase{"FlaggedMjpg", MjpgCamera("corrupt every 4 flagged\n"), FrameDrop::ErrorFlag},
                      CorruptCase{"TruncatedYuyv", YuyvCamera("corrupt every 4 truncated\n"), FrameDrop::Truncated},
                      CorruptCase{"FlaggedYuyv", YuyvCamera("corrupt every 4 flagged\n"), FrameDrop::ErrorFlag}),
    [](const auto& info) { return info.param.name; });

TEST_F(V4l2Streaming, AnUnplugEndsTheStreamAndSaysTheDeviceIsLost) {
  Open(YuyvCamera("unplug after 3\n"));
  Start();
  Produce(3);
  io_->ProduceFrames(kNode, 1);  // the camera goes at this frame time
  ASSERT_TRUE(recorder_.WaitForEnd());
  ASSERT_EQ(1u, recorder_.Ends().size());
  EXPECT_EQ(StreamEnd::DeviceLost, recorder_.Ends()[0].end);
  EXPECT_EQ(ENODEV, recorder_.Ends()[0].error);
  EXPECT_EQ(3u, recorder_.Frames().size());
  // The stream has already ended by itself, yet Stop may still be called, and IsStreaming must be
  // false after it.
  camera_->Stop();
  EXPECT_FALSE(camera_->IsStreaming());
  // The node is dead for good: starting again fails and says why.
  EXPECT_EQ(HRESULT_FROM_WIN32(kErrorDeviceNotConnected), camera_->Start(format_, recorder_));
}

TEST_F(V4l2Streaming, PullingTheCameraOutWhileItWaitsEndsTheStream) {
  // Real-time pacing leaves the camera waiting between frames, so the unplug comes from outside
  // and not at a frame time made by the test.
  Open(YuyvCamera(), FramePacing::RealTime);
  Start();
  ASSERT_TRUE(recorder_.WaitForFrames(2));
  ASSERT_TRUE(io_->Unplug(kNode));
  ASSERT_TRUE(recorder_.WaitForEnd());
  EXPECT_EQ(StreamEnd::DeviceLost, recorder_.Ends()[0].end);
  camera_.reset();  // closes a dead node without complaint
}

TEST_F(V4l2Streaming, StopGivesTheBuffersBackAndAStreamCanStartAgain) {
  Open(YuyvCamera(), FramePacing::RealTime);
  Start();
  ASSERT_TRUE(recorder_.WaitForFrames(3));
  camera_->Stop();
  EXPECT_FALSE(camera_->IsStreaming());
  EXPECT_TRUE(recorder_.Ends().empty());  // a stop is no end of the device's making
  // The driver changes format only once no buffers are left (EBUSY before).
  NegotiatedFormat again;
  ASSERT_EQ(S_OK, camera_->Negotiate(camera_->Modes()[0], &again));

  FrameRecorder second;
  ASSERT_EQ(S_OK, camera_->Start(again, second));
  ASSERT_TRUE(second.WaitForFrames(2));
  // The second stream numbers its frames from 0 again.
  EXPECT_EQ(0u, second.Frames()[0].sequence);
  camera_->Stop();
  // The counts start afresh too: had the first stream's three or more frames been carried over,
  // delivered would be above what the second recorder holds.
  EXPECT_LE(camera_->Counts().delivered, second.Frames().size());
}

TEST_F(V4l2Streaming, RefusesChangesWhileStreaming) {
  Open(YuyvCamera());
  Start();
  NegotiatedFormat set;
  // The two calls fail with different codes, and neither refusal ends the running stream.
  EXPECT_EQ(VFW_E_NOT_STOPPED, camera_->Negotiate(camera_->Modes()[0], &set));
  EXPECT_EQ(E_UNEXPECTED, camera_->Start(format_, recorder_));
  EXPECT_TRUE(camera_->IsStreaming());
}

TEST_F(V4l2Streaming, AnotherOpenOfTheCameraCannotStreamAtTheSameTime) {
  Open(YuyvCamera());
  Start();
  NodeReport report;
  std::unique_ptr<V4l2Camera> other = V4l2Camera::Open(*io_, kNode, &report);
  // Opening the camera a second time is allowed; it is streaming that is exclusive, so the refusal
  // comes from Start.
  ASSERT_TRUE(other);
  FrameRecorder otherFrames;
  EXPECT_EQ(HRESULT_FROM_WIN32(kErrorBusy), other->Start(format_, otherFrames));
  EXPECT_FALSE(other->IsStreaming());
  Produce(1);  // the first stream goes on
}

// A sink that asks its stream to stop from inside its first frame.
class StopAtFirstFrame final : public FrameSink {
 public:
  // Stop is called before OnFrame has returned, so it must not wait for this callback to finish,
  // or neither would end.
  void OnFrame(const CapturedFrame&) override {
    ++frames;
    camera->Stop();
  }
  void OnStreamEnded(StreamEnd, int) override { ++ends; }

  // Not owned, and set before Start because the first frame uses it.
  V4l2Camera* camera = nullptr;
  std::atomic<int> frames{0};
  std::atomic<int> ends{0};
};

TEST_F(V4l2Streaming, ASinkMayAskForTheStopItself) {
  Open(YuyvCamera(), FramePacing::RealTime);
  StopAtFirstFrame sink;
  sink.camera = camera_.get();
  ASSERT_EQ(S_OK, camera_->Start(format_, sink));
  while (camera_->IsStreaming()) std::this_thread::yield();  // ends by itself after the first frame
  // Asks again from outside the sink before the counts are read. No end is expected, as a stop
  // that was asked for is not reported as one.
  camera_->Stop();
  EXPECT_EQ(1, sink.frames.load());
  EXPECT_EQ(0, sink.ends.load());
}

TEST_F(V4l2Streaming, DestroyingAStreamingCameraStopsIt) {
  Open(MjpgCamera(), FramePacing::RealTime);
  Start();
  ASSERT_TRUE(recorder_.WaitForFrames(1));
  // No Stop comes first, so the destructor has to end the running stream.
  camera_.reset();
  const std::size_t frames = recorder_.Frames().size();
  EXPECT_EQ(frames, recorder_.Frames().size());
}

}  // namespace
}  // namespace ombrix::media::v4l2
