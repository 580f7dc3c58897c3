// A V4L2 camera in the application's recording graph (the platform's own filters, through the
// object model): it records into a real ASF file, and when the camera is pulled out mid-recording
// the graph hears EC_DEVICE_LOST and keeps running, and the file recorded so far is complete once
// the graph stops. The fake camera runs in real time here, 30 frames a second.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "media/base/event_codes.h"
#include "platform/com/apartment.h"
#include "tests/media/filters/asf_mux/support/tool_run.h"
#include "tests/media/filters/camera/v4l2_camera_rig.h"
#include "tests/media/recording/recording_graph.h"
#include "tests/support/temp_folder.h"

namespace ombrix::media::recording {
namespace {

using asf::testing::DecodeAll;
using asf::testing::ProbeEntry;
using camera::testing::DescribedCamera;
using camera::testing::V4l2CameraRig;
using namespace std::chrono_literals;

// 640x480 in both formats a webcam has; it goes away 1.5 s into streaming.
constexpr char kShortLivedWebcam[] =
    "card Rec Cam\nformat YUYV\nsize 640x480 interval 1/30\nformat MJPG\nsize 640x480 interval 1/30\n"
    "unplug after 45\n";
constexpr WORD kStartCookie = 1;

class V4l2Recording : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_GE(CoInitializeEx(nullptr, COINIT_MULTITHREADED), 0); }
  void TearDown() override {
    graph_.reset();
    CoUninitialize();
  }

  V4l2CameraRig rig_{{DescribedCamera(kShortLivedWebcam)}, v4l2::fake::FramePacing::RealTime};
  test_support::TempFolder folder_;
  std::optional<RecordingGraph> graph_;
};

TEST_F(V4l2Recording, ACameraPulledOutLeavesACompleteFileOfWhatWasRecorded) {
  ASSERT_EQ(V4l2CameraRig::NameOf("/dev/video0"), u"CAM1:") << "the graph loads CAM1:";
  graph_.emplace();
  ASSERT_EQ(graph_->Build({}), S_OK) << graph_->Failure();
  const auto file = folder_ / "unplugged.asf";
  ASSERT_EQ(graph_->RunInto(file), S_OK);
  ASSERT_EQ(graph_->StartRecording(CaptureStreams::Video, kStartCookie), S_OK);

  ASSERT_TRUE(graph_->Events().WaitFor(EventMatch(EC_DEVICE_LOST).Param2(0), 1, 20s));
  OAFilterState state = State_Stopped;
  EXPECT_EQ(graph_->Control()->GetState(0, &state), S_OK);
  EXPECT_EQ(state, State_Running) << "the graph runs on without its camera";
  ASSERT_EQ(graph_->Stop(), S_OK);

  const MediaEventLog& events = graph_->Events();
  EXPECT_EQ(events.Count(EventMatch(EC_DEVICE_LOST)), 1);
  EXPECT_EQ(events.Count(EventMatch(EC_CAP_FILE_WRITE_ERROR)), 0);
  EXPECT_EQ(ProbeEntry(file, "v:0", "stream=codec_name,width,height"), "wmv2\n640\n480");
  const int frames = std::atoi(ProbeEntry(file, "v:0", "stream=nb_read_frames").c_str());
  EXPECT_GT(frames, 0);
  EXPECT_LE(frames, 45) << "no more than the camera sent";
  EXPECT_EQ(frames, events.Count(EventMatch(EC_BUFFERING_SAMPLE_PROCESSED).Param1(1)))
      << "every frame passed on is in the file";
  EXPECT_EQ(DecodeAll(file).err, "");
}

}  // namespace
}  // namespace ombrix::media::recording
