// A still through the camera's still pin: the trigger, the sink's file-completed event that
// confirms it, and each way it can go missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture/capture_framework.h"
#include "media/base/event_codes.h"
#include "tests/capture/framework/capture_world.h"

namespace {

using ombrix::capture::testing::CaptureWorld;
using Texts = std::vector<std::u16string>;
using Calls = std::vector<std::string>;

// The completed event carries the file name as a pointer in its second parameter. The array has
// static storage, so the pointer stays valid however long an event sits in the record.
constexpr WCHAR kStillName[] = u"test4.jpg";
// Plain const, since a reinterpret_cast is not allowed in a constant expression.
const LONG_PTR kStillNameParam = reinterpret_cast<LONG_PTR>(kStillName);
// The event's first parameter tells the outcome: nonzero for a written file, zero for a failed
// write.
constexpr LONG_PTR kWritten = 1;
constexpr LONG_PTR kFailed = 0;

class StillCaptureTest : public ::testing::Test {
 protected:
  // A failed ASSERT in SetUp makes gtest skip the test body, so no test runs against a half-built
  // graph.
  void SetUp() override { ASSERT_TRUE(capture.Build(DEFAULT_COMPONENT_FLAGS)); }

  // The framework is declared first because the world is constructed from it; destruction runs in
  // reverse, so the world goes while the framework still exists.
  CCaptureFramework framework;
  CaptureWorld capture{framework};
};

TEST_F(StillCaptureTest, AnEventRecordedBeforeTheWaitConfirmsTheStill) {
  // The event arrives inside the trigger call, before CaptureStillImage starts to wait, so the
  // wait has to look at what is already recorded and not just at new events.
  capture.world.camera->onTrigger = [this] { ASSERT_TRUE(capture.Deliver(EC_CAP_FILE_COMPLETED, kWritten, kStillNameParam)); };
  EXPECT_EQ(framework.CaptureStillImage(), S_OK);
  EXPECT_EQ(capture.Calls({"TriggerMode"}), Calls{"TriggerMode 8"});
  EXPECT_EQ(capture.output.Texts(), Texts{});
}

// The record is emptied before the trigger, so an older still's event neither confirms this one
// nor hides that this one failed.
TEST_F(StillCaptureTest, AFailedWriteEndsTheWaitAndIsReportedAsAFailure) {
  ASSERT_TRUE(capture.Deliver(EC_CAP_FILE_COMPLETED, kWritten, kStillNameParam));
  capture.world.camera->onTrigger = [this] { ASSERT_TRUE(capture.Deliver(EC_CAP_FILE_COMPLETED, kFailed, 0)); };
  EXPECT_EQ(framework.CaptureStillImage(), E_FAIL);
  // The single line shows that the wait ended on the failed event; a missing event would bring the
  // longer explanation of the next test.
  EXPECT_EQ(capture.output.Texts(), Texts{u"CCaptureFramework: The still image sink failed to write the still image.\r\n"});
}

TEST_F(StillCaptureTest, WithoutTheEventTheWaitFailsAndExplains) {
  // With the recorder stopped, the wait has no event to find, though the trigger itself is not
  // refused.
  capture.StopRecorder();
  EXPECT_EQ(framework.CaptureStillImage(), E_FAIL);
  EXPECT_EQ(capture.output.Texts(),
            (Texts{u"CCaptureFramework: Failed to retrieve the event indicating the capture completed.\r\n",
                   u"CCaptureFramework: Failed to retrieve the captured event, did your camera driver deliver the "
                   u"still image frame to the media framework?\r\n",
                   u"CCaptureFramework: Add /OutputAllEvents or /InsertDiagnosticsFilters to the command line to get "
                   u"more information.\r\n",
                   u"The following video and still capture control events were recieved in the following order:\r\n",
                   u"End of event list.\r\n"}));
}

TEST_F(StillCaptureTest, WithoutAStillPinNothingIsTriggered) {
  // The pin is taken away after a complete build, so the failure comes from the pin alone and the
  // camera can still show that no trigger reached it.
  capture.inspect.StillPin().Reset();
  EXPECT_EQ(framework.CaptureStillImage(), E_FAIL);
  EXPECT_EQ(capture.Calls({"TriggerMode"}), Calls{});
  EXPECT_EQ(capture.output.Texts(), (Texts{u"No still image pin available to trigger\r\n",
                                           u"CCaptureFramework: Failed to trigger the still image capture.\r\n"}));
}

TEST_F(StillCaptureTest, ARefusedTriggerIsReturnedWithoutWaiting) {
  capture.world.camera->triggerResult = E_UNEXPECTED;
  // The camera's own result comes back unchanged, not turned into E_FAIL. The absence of the lines
  // about a missing event shows that the wait was skipped.
  EXPECT_EQ(framework.CaptureStillImage(), E_UNEXPECTED);
  EXPECT_EQ(capture.output.Texts(), (Texts{u"CCaptureFramework: triggering the still image failed.\r\n",
                                           u"CCaptureFramework: Failed to trigger the still image capture.\r\n"}));
}

TEST(StillCaptureWithoutGraphTest, NeedsTheCamerasVideoControl) {
  CCaptureFramework framework;
  ombrix::kernel::testing::DebugOutputCapture output;
  EXPECT_EQ(framework.CaptureStillImage(), E_FAIL);
  EXPECT_EQ(output.Texts(), Texts{u"CCaptureFramework: Core components needed for CaptureStillImage unavailable.\r\n"});
}

}  // namespace
