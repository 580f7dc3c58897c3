// The smart tee in a real graph: both outputs pass the input's type and tell their category, the
// capture output keeps flowing while the preview is blocked (the preview drops and counts), and
// stream control on one output leaves the other alone.
#include "media/filters/smart_tee/smart_tee_filter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "media/base/property_set.h"
#include "media/base/stream_control.h"
#include "tests/media/filters/buffering/doubles/graph_fixture.h"
#include "tests/media/filters/buffering/doubles/push_source.h"
#include "tests/media/filters/buffering/doubles/recording_sink.h"
#include "tests/media/filters/buffering/doubles/test_media_types.h"

namespace ombrix::media {
namespace {

constexpr REFERENCE_TIME kFrame = 333333;

class SmartTeeTest : public testing::FilterGraphTest {
 protected:
  SmartTeeTest() {
    source = MakeFilter<testing::PushSource>(testing::VideoType(MEDIASUBTYPE_YUY2, 32, 24, kFrame));
    tee = MakeFilter<SmartTeeFilter>();
    capture = MakeFilter<testing::RecordingSink>();
    preview = MakeFilter<testing::RecordingSink>();
    Add(source.Get(), u"Source");
    Add(tee.Get(), u"SmartTee");
    Add(capture.Get(), u"Capture Sink");
    Add(preview.Get(), u"Preview Sink");
    Connect(source->OutputPin(), PinOf(tee.Get(), u"Input").Get());
    Connect(PinOf(tee.Get(), u"Capture").Get(), capture->InputPin());
    Connect(PinOf(tee.Get(), u"Preview").Get(), preview->InputPin());
  }

  // Pushes frames [first, first + count) on another thread; true when every push returned S_OK
  // within the time-out, which a tee that waited for the blocked preview would not.
  bool PushFramesWithoutWaiting(int first, int count) {
    auto pushes = std::async(std::launch::async, [&] {
      for (int i = first; i < first + count; ++i) {
        if (source->PushFilled(static_cast<BYTE>(i), i * kFrame, (i + 1) * kFrame) != S_OK) return false;
      }
      return true;
    });
    const bool done = pushes.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!done) preview->OpenGate();  // let the pushes end before the fixture goes
    return done && pushes.get();
  }

  static GUID CategoryOf(IPin* pin) {
    ComPtr<IKsPropertySet> properties;
    GUID category = GUID_NULL;
    DWORD returned = 0;
    if (SUCCEEDED(pin->QueryInterface(IID_IKsPropertySet, properties.PutVoid()))) {
      properties->Get(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, nullptr, 0, &category, sizeof category, &returned);
    }
    return category;
  }

  ComPtr<testing::PushSource> source;
  ComPtr<SmartTeeFilter> tee;
  ComPtr<testing::RecordingSink> capture;
  ComPtr<testing::RecordingSink> preview;
};

TEST_F(SmartTeeTest, OutputsPassTheInputTypeTellTheirCategoryAndAnswerStreamControl) {
  const MediaType input = testing::VideoType(MEDIASUBTYPE_YUY2, 32, 24, kFrame);
  EXPECT_TRUE(IsSameMediaType(capture->ConnectionType().Get(), input.Get()));
  EXPECT_TRUE(IsSameMediaType(preview->ConnectionType().Get(), input.Get()));
  for (const auto& [id, category] :
       {std::pair{u"Capture", PIN_CATEGORY_CAPTURE}, std::pair{u"Preview", PIN_CATEGORY_PREVIEW}}) {
    ComPtr<IPin> pin = PinOf(tee.Get(), id);
    EXPECT_EQ(CategoryOf(pin.Get()), category);
    ComPtr<IAMStreamControl> control;
    EXPECT_EQ(pin->QueryInterface(IID_IAMStreamControl, control.PutVoid()), S_OK);
  }
  EXPECT_LT(tee->CheckInputType(testing::PcmType().Get()), 0);
}

TEST_F(SmartTeeTest, ABlockedPreviewDropsFramesWhileCaptureKeepsFlowing) {
  ASSERT_EQ(control->Run(), S_OK);
  preview->CloseGate();
  ASSERT_TRUE(PushFramesWithoutWaiting(0, 1));
  ASSERT_TRUE(preview->WaitUntilHeld());

  ASSERT_TRUE(PushFramesWithoutWaiting(1, 9));
  ASSERT_TRUE(capture->WaitForSamples(10));
  // Frame 0 is held in delivery, frame 1 waits in the preview's second buffer, 2-9 had no room.
  EXPECT_EQ(tee->PreviewFramesDropped(), 8u);

  preview->OpenGate();
  ASSERT_TRUE(preview->WaitForSamples(2));
  ASSERT_TRUE(PushFramesWithoutWaiting(10, 1));
  ASSERT_TRUE(preview->WaitForSamples(3));
  const auto shown = preview->Samples();
  EXPECT_EQ(shown[0].bytes[0], 0);
  EXPECT_EQ(shown[1].bytes[0], 1);
  EXPECT_EQ(shown[2].bytes[0], 10);
  EXPECT_EQ(shown[2].start, 10 * kFrame);
  EXPECT_EQ(tee->PreviewFramesDropped(), 8u);
  EXPECT_EQ(capture->Samples()[9].bytes[0], 9) << "capture gets every frame, in order";
}

// Neither output gets a copy of the source's own samples: both see the very sample pushed.
TEST_F(SmartTeeTest, BothOutputsGetTheSourcesOwnSample) {
  ASSERT_EQ(control->Run(), S_OK);
  ASSERT_TRUE(PushFramesWithoutWaiting(0, 2));
  ASSERT_TRUE(capture->WaitForSamples(2));
  ASSERT_TRUE(preview->WaitForSamples(2));
  const auto pushed = source->Pushed();
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(capture->Samples()[i].identity, pushed[i]) << i;
    EXPECT_EQ(preview->Samples()[i].identity, pushed[i]) << i;
  }
}

TEST_F(SmartTeeTest, StoppingTheCaptureStreamLeavesThePreviewFlowing) {
  ComPtr<IAMStreamControl> captureControl;
  ASSERT_EQ(PinOf(tee.Get(), u"Capture")->QueryInterface(IID_IAMStreamControl, captureControl.PutVoid()), S_OK);
  ASSERT_TRUE(SUCCEEDED(captureControl->StopAt(nullptr, FALSE, 0)));
  ASSERT_EQ(control->Run(), S_OK);
  ASSERT_TRUE(PushFramesWithoutWaiting(0, 3));
  ASSERT_TRUE(preview->WaitForSamples(1));
  control->Stop();  // ends the preview thread: whatever reached the sinks is in
  EXPECT_TRUE(capture->Samples().empty());
  EXPECT_GE(preview->Samples().size(), 1u);
}

// The capture stream reopened by stream control begins with a discontinuity, and one that came
// from upstream passes on.
TEST_F(SmartTeeTest, CaptureMarksItsFirstFrameAfterAStartAndKeepsUpstreamDiscontinuities) {
  ComPtr<IAMStreamControl> captureControl;
  ASSERT_EQ(PinOf(tee.Get(), u"Capture")->QueryInterface(IID_IAMStreamControl, captureControl.PutVoid()), S_OK);
  ASSERT_TRUE(SUCCEEDED(captureControl->StopAt(nullptr, FALSE, 0)));
  ASSERT_EQ(control->Run(), S_OK);
  auto push = [&](int i, bool discontinuity) {
    return source->PushFilled(static_cast<BYTE>(i), i * kFrame, (i + 1) * kFrame, discontinuity);
  };
  ASSERT_EQ(push(0, false), S_OK);  // held back
  REFERENCE_TIME zero = 0;
  REFERENCE_TIME never = MAXLONGLONG;
  ASSERT_EQ(captureControl->StartAt(&zero, 1), S_OK);
  ASSERT_EQ(captureControl->StopAt(&never, FALSE, 2), S_OK);
  for (int i = 1; i <= 3; ++i) ASSERT_EQ(push(i, i == 3), S_OK);
  ASSERT_TRUE(capture->WaitForSamples(3));
  control->Stop();

  const auto got = capture->Samples();
  ASSERT_EQ(got.size(), 3u);
  const bool expected[] = {true, false, true};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(got[i].bytes[0], i + 1);
    EXPECT_EQ(got[i].discontinuity, expected[i]) << i;
  }
}

}  // namespace
}  // namespace ombrix::media
