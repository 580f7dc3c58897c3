// The status line's report on a running graph of doubles: the camera, the capture format, the
// renderer's figures, the recording's file, and what the event record holds, all read without a
// line on the debug output.
#include "capture/status_report.h"

#include <gtest/gtest.h>

#include "capture/capture_framework.h"
#include "media/base/event_codes.h"
#include "platform/win/wstring.h"
#include "tests/capture/framework/capture_world.h"
#include "tests/capture/framework/graph_doubles.h"

namespace {

using ombrix::capture::testing::CaptureWorld;
using ombrix::capture::testing::MakeVideoType;

constexpr WCHAR kStillName[] = u"test4.jpg";
constexpr LONG kOtherEvent = 0x7FFF;

class StatusReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    capture.inspect.VideoFileIndex() = 3;
    ASSERT_TRUE(capture.Build(DEFAULT_COMPONENT_FLAGS));
    capture.world.camera->capture->current = MakeVideoType(640, 480, 333333);
  }
  // Delivers the event, then one more: the worker has handed the first to every callback once
  // the second is recorded.
  void DeliverHandled(LONG code, LONG_PTR param1, LONG_PTR param2) {
    ASSERT_TRUE(capture.Deliver(code, param1, param2));
    ASSERT_TRUE(capture.Deliver(kOtherEvent, 0, 0));
  }
  StatusReport Report() {
    StatusReport report;
    framework.GetStatusReport(&report);
    return report;
  }

  CCaptureFramework framework;
  CaptureWorld capture{framework};
};

TEST_F(StatusReportTest, ReadsTheRunningGraphItsFormatAndTheRenderersFigures) {
  capture.world.renderer->rateHundredths = 2984;
  capture.world.renderer->framesDropped = 2;
  const StatusReport report = Report();
  EXPECT_EQ(WideToUtf8(report.cameraName), "CAM1:");
  EXPECT_EQ(report.graph, GraphRunState::Running);
  EXPECT_NE(report.graphIdentity, nullptr);
  EXPECT_EQ(report.width, 640);
  EXPECT_EQ(report.height, 480);
  EXPECT_EQ(report.timePerFrame, 333333);
  EXPECT_TRUE(report.hasRenderStats);
  EXPECT_DOUBLE_EQ(report.measuredRate, 29.84);
  EXPECT_EQ(report.rendererDropped, 2);
  EXPECT_EQ(WideToUtf8(report.videoFile), "test3.asf");
  EXPECT_FALSE(report.fileWriteFailed);
  EXPECT_TRUE(report.stillFile.empty());
  EXPECT_FALSE(report.cameraLost);
  EXPECT_TRUE(capture.output.Texts().empty()) << "the report writes nothing";

  framework.Cleanup();
  const StatusReport none = Report();
  EXPECT_EQ(none.graph, GraphRunState::None);
  EXPECT_EQ(none.width, 0);
  EXPECT_FALSE(none.hasRenderStats);
}

TEST_F(StatusReportTest, TellsTheEventsTheStatusLineShows) {
  DeliverHandled(EC_CAP_FILE_COMPLETED, 1, reinterpret_cast<LONG_PTR>(kStillName));
  DeliverHandled(EC_CAP_FILE_WRITE_ERROR, 0, HRESULT_FROM_WIN32(ERROR_DISK_FULL));
  DeliverHandled(EC_CAP_FILE_WRITE_ERROR, 0, E_FAIL);  // only the first failure counts
  DeliverHandled(EC_DEVICE_LOST, 0, 0);
  const StatusReport report = Report();
  EXPECT_EQ(WideToUtf8(report.stillFile), "test4.jpg");
  EXPECT_TRUE(report.stillWritten);
  EXPECT_TRUE(report.fileWriteFailed);
  EXPECT_EQ(report.fileWriteResult, HRESULT_FROM_WIN32(ERROR_DISK_FULL));
  EXPECT_TRUE(report.cameraLost);

  // A stop zeroes the buffering statistics; the record keeps the still until it is cleared.
  ASSERT_EQ(framework.StopGraph(), S_OK);
  EXPECT_FALSE(Report().fileWriteFailed);
  EXPECT_EQ(Report().graph, GraphRunState::Stopped);
  capture.inspect.EventRecorder().ClearEvents();
  EXPECT_TRUE(Report().stillFile.empty());
  EXPECT_FALSE(Report().cameraLost);
}

}  // namespace
