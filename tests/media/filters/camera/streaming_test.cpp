// The running camera: frames on preview and capture stamped in order and carrying their stamp in
// the stripe, stills only on a trigger, properties visible in delivered frames, and a downstream
// that stalls or holds buffers affecting only its own pin.
#include <gtest/gtest.h>

#include <algorithm>

#include "media/filter_base/media_type.h"
#include "media/base/stream_control.h"
#include "platform/com/task_allocator.h"
#include "tests/media/filters/camera/camera_fixture.h"

namespace ombrix::media::camera {
namespace {

using namespace ombrix::media::camera::testing;

// Checks that frame i carries sequence number i: the first must be 0 and each later one is its
// predecessor plus one, so a lost frame shows as a gap. A fatal failure in here ends this helper
// but not the calling test.
void ExpectOrderedAndStamped(const std::vector<ReceivedFrame>& frames, const char* pin) {
  ASSERT_FALSE(frames.empty()) << pin;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const ReceivedFrame& f = frames[i];
    // The stamp means something only if the stripe decoded, so this is fatal before the stamp is
    // compared.
    ASSERT_TRUE(f.stripe.ok()) << pin << " frame " << i << ": " << StripeErrorName(f.stripe.error);
    EXPECT_EQ(f.stripe.stamp.streamTime, f.start) << pin << " frame " << i;
    EXPECT_GT(f.stop, f.start) << pin;
    if (i == 0) continue;
    // Start times need only rise, not by a fixed amount, so the helper works for pins at different
    // rates.
    EXPECT_GT(f.start, frames[i - 1].start) << pin << " frame " << i;
    EXPECT_EQ(f.stripe.stamp.sequence, frames[i - 1].stripe.stamp.sequence + 1) << pin << " frame " << i;
  }
  EXPECT_EQ(frames.front().stripe.stamp.sequence, 0u) << pin << " numbers its frames from the run";
}

using Streaming = CameraGraphTest;

TEST_F(Streaming, PreviewAndCaptureFramesAreStampedInOrderWithTheirStampInTheStripe) {
  ConnectAndRun();
  ASSERT_TRUE(preview->WaitForCount(10));
  ASSERT_TRUE(capture->WaitForCount(10));
  ExpectOrderedAndStamped(preview->Frames(), "preview");
  ExpectOrderedAndStamped(capture->Frames(), "capture");
  EXPECT_EQ(still->Count(), 0u);
}

TEST_F(Streaming, PinsAtOtherSizesAndRatesStreamSideBySide) {
  auto config = Query<IAMStreamConfig>(CapturePin().Get(), IID_IAMStreamConfig);
  AM_MEDIA_TYPE* small = nullptr;
  BYTE caps[sizeof(VIDEO_STREAM_CONFIG_CAPS)];
  ASSERT_EQ(S_OK, config->GetStreamCaps(4, &small, caps));  // 176x144 at 15 fps
  ASSERT_EQ(S_OK, config->SetFormat(small));
  // The type from GetStreamCaps belongs to the caller, also after SetFormat, and is released with
  // its format block.
  DeleteMediaType(small);
  // The preview keeps a format of its own (else it would follow the capture pin's).
  auto previewConfig = Query<IAMStreamConfig>(PreviewPin().Get(), IID_IAMStreamConfig);
  AM_MEDIA_TYPE* large = nullptr;
  ASSERT_EQ(S_OK, previewConfig->GetStreamCaps(0, &large, caps));  // 640x480 at 30 fps
  ASSERT_EQ(S_OK, previewConfig->SetFormat(large));
  DeleteMediaType(large);
  // Both formats are set by now; a connected pin would refuse a different one.
  ConnectAndRun();
  ASSERT_TRUE(capture->WaitForCount(5));
  ASSERT_TRUE(preview->WaitForCount(5));
  ExpectOrderedAndStamped(capture->Frames(), "capture");
  ExpectOrderedAndStamped(preview->Frames(), "preview");
  for (const ReceivedFrame& f : capture->Frames()) {
    EXPECT_EQ(f.width, 176);
    // A frame lasts exactly one interval of the chosen format, 666666 units at 15 fps.
    EXPECT_EQ(f.stop - f.start, 666666);
  }
  EXPECT_EQ(preview->Frames().front().width, 640);
}

TEST_F(Streaming, SendsExactlyOneStillPerTriggerAndNoneWithout) {
  ConnectAndRun();
  ASSERT_TRUE(preview->WaitForCount(5));
  EXPECT_EQ(still->Count(), 0u);

  ASSERT_EQ(S_OK, TriggerStill());
  ASSERT_TRUE(still->WaitForCount(1));
  // Five more preview frames, about a sixth of a second at 30 fps, give an unwanted second still
  // time to arrive before the count is checked.
  const std::size_t seen = preview->Count();
  ASSERT_TRUE(preview->WaitForCount(seen + 5));
  EXPECT_EQ(still->Count(), 1u);

  // Two triggers in a row must not merge into one: with the first still the total is 1 + 2 = 3.
  ASSERT_EQ(S_OK, TriggerStill());
  ASSERT_EQ(S_OK, TriggerStill());
  ASSERT_TRUE(still->WaitForCount(3));
  ASSERT_TRUE(preview->WaitForCount(preview->Count() + 5));
  EXPECT_EQ(still->Count(), 3u);
  for (const ReceivedFrame& f : still->Frames()) {
    ASSERT_TRUE(f.stripe.ok()) << StripeErrorName(f.stripe.error);
    EXPECT_EQ(f.stripe.stamp.streamTime, f.start);
  }
}

TEST_F(Streaming, ATriggerOutsideRunningIsRefusedAndNeverServedLater) {
  Connect();
  EXPECT_EQ(VFW_E_NOT_RUNNING, TriggerStill());
  // Pause and Run may return S_FALSE while the change of state is still under way, so any success
  // code is accepted.
  ASSERT_TRUE(SUCCEEDED(control->Pause()));
  EXPECT_EQ(VFW_E_NOT_RUNNING, TriggerStill());
  ASSERT_TRUE(SUCCEEDED(control->Run()));
  // Ten frames of running give a trigger kept from the stopped or paused state time to show up as
  // a still.
  ASSERT_TRUE(preview->WaitForCount(10));
  EXPECT_EQ(still->Count(), 0u);
}

TEST_F(Streaming, AStillComesWhileStreamControlHoldsPreviewAndCaptureOff) {
  // A null time stops the stream at once, and this happens before the graph runs, so not even a
  // first frame gets through on either pin.
  for (const ComPtr<IPin>& pin : {PreviewPin(), CapturePin()})
    ASSERT_EQ(S_OK, Query<IAMStreamControl>(pin.Get(), IID_IAMStreamControl)->StopAt(nullptr, FALSE, 0));
  ConnectAndRun();
  ASSERT_EQ(S_OK, TriggerStill());
  // The still is what the test waits on, since preview and capture deliver nothing here that could
  // mark time.
  ASSERT_TRUE(still->WaitForCount(1));
  EXPECT_EQ(preview->Count(), 0u);
  EXPECT_EQ(capture->Count(), 0u);
}

TEST_F(Streaming, VideoControlKnowsOnlyTheStillTrigger) {
  Connect();
  auto videoControl = Query<IAMVideoControl>(camera.Get(), IID_IAMVideoControl);
  // Preset to values the calls should not return, so an output left unwritten fails the
  // comparison.
  LONG flags = -1, mode = -1;
  EXPECT_EQ(S_OK, videoControl->GetCaps(StillPin().Get(), &flags));
  EXPECT_EQ(flags, VideoControlFlag_Trigger);
  EXPECT_EQ(S_OK, videoControl->GetCaps(PreviewPin().Get(), &flags));
  EXPECT_EQ(flags, 0);
  EXPECT_EQ(E_INVALIDARG, videoControl->SetMode(PreviewPin().Get(), VideoControlFlag_Trigger));
  // The trigger is valid on this pin, but not combined with another flag.
  EXPECT_EQ(E_INVALIDARG, videoControl->SetMode(StillPin().Get(), VideoControlFlag_Trigger | VideoControlFlag_FlipVertical));
  EXPECT_EQ(E_INVALIDARG, videoControl->SetMode(preview->Input(), VideoControlFlag_Trigger)) << "another filter's pin";
  EXPECT_EQ(E_INVALIDARG, videoControl->SetMode(nullptr, VideoControlFlag_Trigger));
  EXPECT_EQ(S_OK, videoControl->GetMode(StillPin().Get(), &mode));
  EXPECT_EQ(mode, 0) << "the trigger is no lasting mode";
  LONGLONG interval = 0;
  EXPECT_EQ(S_OK, videoControl->GetCurrentActualFrameRate(CapturePin().Get(), &interval));
  EXPECT_EQ(interval, 333333);
  LONG count = 0;
  LONGLONG* intervals = nullptr;
  // The streaming list has 320x240 twice, at 30 and 15 fps, so two intervals are expected,
  // shortest first. The array is allocated for the caller, who frees it with CoTaskMemFree.
  ASSERT_EQ(S_OK, videoControl->GetFrameRateList(CapturePin().Get(), 0, SIZE{320, 240}, &count, &intervals));
  // Fatal, because the next lines index the array.
  ASSERT_EQ(count, 2);
  EXPECT_EQ(intervals[0], 333333);
  EXPECT_EQ(intervals[1], 666666);
  CoTaskMemFree(intervals);
}

TEST_F(Streaming, PropertyChangesShowInTheNextFrames) {
  ConnectAndRun();
  ASSERT_TRUE(preview->WaitForCount(3));
  // The baseline is taken from the preview but also compared with capture frames, so it relies on
  // both pins showing equally bright pictures.
  const double normal = preview->Frames().back().meanLuma;
  auto procAmp = Query<IAMVideoProcAmp>(camera.Get(), IID_IAMVideoProcAmp);
  ASSERT_EQ(S_OK, procAmp->Set(VideoProcAmp_Brightness, 50, VideoProcAmp_Flags_Manual));
  // Waits for a matching frame instead of checking the very next one, as frames already on their
  // way may still show the old value. The margin of 25 is half the change of 50.
  EXPECT_TRUE(capture->WaitForFrame([&](const ReceivedFrame& f) { return f.meanLuma > normal + 25; }));
  ASSERT_EQ(S_OK, procAmp->Set(VideoProcAmp_Brightness, -50, VideoProcAmp_Flags_Manual));
  EXPECT_TRUE(preview->WaitForFrame([&](const ReceivedFrame& f) { return f.meanLuma < normal - 25; }));
}

// The picture follows the device's values, whichever filter of the device wrote them.
TEST_F(Streaming, ValuesSetThroughAnotherFilterOfTheDeviceShowInThePicture) {
  ConnectAndRun();
  ASSERT_TRUE(preview->WaitForCount(3));
  const double normal = preview->Frames().back().meanLuma;
  // A second filter on the same device, never added to the graph. Its setting must reach the
  // picture through the device they share.
  ComPtr<IBaseFilter> other = NewCamera();
  ASSERT_EQ(S_OK, LoadCamera(other.Get(), u"CAM1:"));
  ASSERT_EQ(S_OK, Query<IAMVideoProcAmp>(other.Get(), IID_IAMVideoProcAmp)
                      ->Set(VideoProcAmp_Brightness, 50, VideoProcAmp_Flags_Manual));
  EXPECT_TRUE(capture->WaitForFrame([&](const ReceivedFrame& f) { return f.meanLuma > normal + 25; }));
}

TEST_F(Streaming, TheFlashLightsStillsOnly) {
  ASSERT_EQ(S_OK, Query<IAMCameraControl>(camera.Get(), IID_IAMCameraControl)
                      ->Set(CameraControl_Flash, 100, CameraControl_Flags_Manual));
  ConnectAndRun();
  ASSERT_TRUE(preview->WaitForCount(3));
  ASSERT_EQ(S_OK, TriggerStill());
  ASSERT_TRUE(still->WaitForCount(1));
  // Two more preview frames after the still, so that light spilling into the frames around it
  // would be caught.
  ASSERT_TRUE(preview->WaitForCount(preview->Count() + 2));
  // Comparing with the brightest preview frame means that a single preview frame lit by the flash
  // fails the test too.
  double brightestPreview = 0;
  for (const ReceivedFrame& f : preview->Frames()) brightestPreview = std::max(brightestPreview, f.meanLuma);
  EXPECT_GT(still->Frames().front().meanLuma, brightestPreview + 20);
}

TEST_F(Streaming, AStalledPreviewDoesNotStallCapture) {
  // Set before the run so that the first preview frame already blocks.
  preview->SetBehaviour(SinkBehaviour::Block);
  ConnectAndRun();
  ASSERT_TRUE(capture->WaitForCount(15));
  // The sink counts the first frame and then blocks on it, so the count stays at one while capture
  // goes on to fifteen.
  EXPECT_EQ(preview->Count(), 1u);
}

TEST_F(Streaming, CaptureDropsFramesWhenDownstreamHoldsEveryBufferAndCountsThem) {
  capture->SetBehaviour(SinkBehaviour::Hold);
  ConnectAndRun();
  // The preview serves as the clock: capture runs out of free buffers and cannot be waited on for
  // a given count.
  ASSERT_TRUE(preview->WaitForCount(15));
  auto dropped = Query<IAMDroppedFrames>(camera.Get(), IID_IAMDroppedFrames);
  LONG lost = 0, delivered = 0, copied = 0;
  ASSERT_EQ(S_OK, dropped->GetNumDropped(&lost));
  ASSERT_EQ(S_OK, dropped->GetNumNotDropped(&delivered));
  EXPECT_GT(lost, 0);
  // The two counts can be compared while the graph runs because capture, with its buffers held,
  // delivers nothing more.
  EXPECT_EQ(static_cast<std::size_t>(delivered), capture->Count());
  LONG numbers[4] = {-1, -1, -1, -1};
  ASSERT_EQ(S_OK, dropped->GetDroppedInfo(4, numbers, &copied));
  EXPECT_EQ(copied, std::min<LONG>(lost, 4));
  // Frames are numbered from 0, so with 3 delivered (0, 1 and 2) the first dropped one is number 3
  // or later.
  EXPECT_GE(numbers[0], delivered) << "frames after the held ones were dropped";

  // Returns the held buffers; three further frames then prove that delivery resumes.
  capture->LetGo();
  EXPECT_TRUE(capture->WaitForCount(static_cast<std::size_t>(delivered) + 3)) << "capture goes on once let go";
}

}  // namespace
}  // namespace ombrix::media::camera
