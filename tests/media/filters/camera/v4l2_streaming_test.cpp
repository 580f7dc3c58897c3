// A V4L2 camera streaming behind the capture filter: the format each SetFormat makes the camera
// stream, the one stream's frames on preview and capture with their times and the fake's
// picture, stills from that stream, stream control, and times across the graph's clock, a pause
// and a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>

#include "media/base/clock.h"
#include "media/base/stream_control.h"
#include "media/filters/camera/v4l2/fake/mjpeg_frames.h"
#include "media/filters/camera/v4l2/standard_huffman_tables.h"
#include "media/filters/color_converter/jpeg_layout.h"
#include "media/graph/system_clock.h"
#include "platform/com/class_registry.h"
#include "platform/com/com_object.h"
#include "platform/com/task_allocator.h"
#include "tests/media/filters/camera/v4l2_graph_fixture.h"

namespace ombrix::media::camera {
namespace {

using namespace ombrix::media::camera::testing;

// Jitter allowed between a frame's start and its capture time: the filter reads the graph's clock
// and CLOCK_MONOTONIC one after the other for each frame.
constexpr REFERENCE_TIME kClockJitter = UNITS_PER_MILLISECOND;

// Frames of one pin: consecutive starts as far apart as their numbers, each as long as the
// interval, the fake's picture in each.
void ExpectTimedFrames(const std::vector<ReceivedFrame>& frames, REFERENCE_TIME interval, const char* pin,
                       bool checkPicture = true) {
  ASSERT_FALSE(frames.empty()) << pin;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const ReceivedFrame& f = frames[i];
    SCOPED_TRACE(std::string(pin) + " frame " + std::to_string(i));
    EXPECT_EQ(f.stop - f.start, interval);
    EXPECT_GE(f.start, 0);
    if (checkPicture) ExpectFakePicture(f, f.mediaStart);
    if (i == 0) continue;
    const ReceivedFrame& last = frames[i - 1];
    ASSERT_GT(f.mediaStart, last.mediaStart);
    EXPECT_NEAR(static_cast<double>(f.start - last.start),
                static_cast<double>((f.mediaStart - last.mediaStart) * interval), kClockJitter);
  }
}

std::vector<LONGLONG> MediaTimes(const std::vector<ReceivedFrame>& frames) {
  std::vector<LONGLONG> times;
  for (const ReceivedFrame& f : frames) times.push_back(f.mediaStart);
  return times;
}

struct FormatCase {
  const char* file;
  const char* label;  // the capture pin's capability
  REFERENCE_TIME interval;
  std::uint32_t cameraFormat;  // what the camera streams it in
};

std::ostream& operator<<(std::ostream& out, const FormatCase& c) { return out << c.file << ": " << c.label; }

class V4l2Formats : public V4l2GraphTest, public ::testing::WithParamInterface<FormatCase> {};

// The preview follows the capture pin's format and shows the same frames.
TEST_P(V4l2Formats, TheCaptureFormatIsWhatTheCameraStreamsOnPreviewAndCapture) {
  const FormatCase& c = GetParam();
  Open({ExampleCamera(c.file)});
  ASSERT_EQ(S_OK, ChooseFormat(CapturePin().Get(), c.label));
  EXPECT_EQ(CurrentLabel(CapturePin().Get()), c.label) << "the format read back";
  EXPECT_EQ(CurrentLabel(PreviewPin().Get()), c.label);
  preview->KeepPictures();
  capture->KeepPictures();
  ConnectAndRun();
  EXPECT_EQ(CameraPixelFormat(), c.cameraFormat);
  ASSERT_TRUE(ProduceUntil(preview.Get(), 4));
  ASSERT_TRUE(capture->WaitForCount(preview->Count()));
  ExpectTimedFrames(preview->Frames(), c.interval, "preview");
  ExpectTimedFrames(capture->Frames(), c.interval, "capture");
  EXPECT_EQ(MediaTimes(preview->Frames()), MediaTimes(capture->Frames()));
  EXPECT_EQ(preview->Frames().front().start, capture->Frames().front().start);
  EXPECT_TRUE(preview->Frames().front().discontinuity) << "the first of a run";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, V4l2Formats,
    ::testing::Values(FormatCase{kWebcamFile, "640x480 YUY2 @ 30 fps", 333333, V4L2_PIX_FMT_YUYV},
                      FormatCase{kWebcamFile, "1280x720 YUY2 @ 10 fps", 1000000, V4L2_PIX_FMT_YUYV},
                      FormatCase{kWebcamFile, "640x480 MJPG @ 30 fps", 333333, V4L2_PIX_FMT_MJPEG},
                      FormatCase{kWebcamFile, "800x600 MJPG @ 15 fps", 666667, V4L2_PIX_FMT_MJPEG},
                      FormatCase{kWebcamFile, "1920x1080 MJPG @ 30 fps", 333333, V4L2_PIX_FMT_MJPEG},
                      FormatCase{kMjpgCameraFile, "640x480 MJPG @ 5 fps", 2000000, V4L2_PIX_FMT_MJPEG}));

using V4l2Streaming = V4l2GraphTest;

// An MJPG pin sends each frame as the camera's JPEG: a whole picture of the format's size, with
// the standard tables put in where the camera left them out and nothing else changed, its length
// the sample's actual length. The camera decodes nothing for it.
TEST_F(V4l2Streaming, AnMjpgFormatSendsTheCamerasOwnJpeg) {
  Open({ExampleCamera(kMjpgCameraFile)});
  ASSERT_EQ(S_OK, ChooseFormat(CapturePin().Get(), "640x480 MJPG @ 5 fps"));
  capture->KeepPictures();
  ConnectAndRun();
  ASSERT_TRUE(ProduceUntil(capture.Get(), 2));
  for (const ReceivedFrame& f : capture->Frames()) {
    const std::optional<JpegLayout> layout = ReadJpegLayout(f.jpeg);
    ASSERT_TRUE(layout) << "a whole JPEG";
    EXPECT_EQ(layout->length, f.jpeg.size()) << "the sample ends at its EOI";
    EXPECT_TRUE(IsDecodableFrameOfSize(*layout, 640, 480));
    EXPECT_TRUE(layout->hasHuffmanTables) << "the standard tables put in";
    std::vector<std::uint8_t> asSent;
    v4l2::fake::StripHuffmanTables(f.jpeg, &asSent);
    const std::optional<JpegLayout> sentLayout = ReadJpegLayout(asSent);
    ASSERT_TRUE(sentLayout);
    std::vector<std::uint8_t> again;
    v4l2::InsertStandardHuffmanTables(asSent, *sentLayout, &again);
    EXPECT_EQ(again, f.jpeg) << "the camera's bytes with the standard tables, nothing else";
  }
}

TEST_F(V4l2Streaming, StartsAtTheFirstCapabilityOnEveryPin) {
  Open({ExampleCamera(kWebcamFile)});
  for (const ComPtr<IPin>& pin : {PreviewPin(), CapturePin(), StillPin()})
    EXPECT_EQ(CurrentLabel(pin.Get()), "640x480 YUY2 @ 30 fps");
}

// A JPEG is never made in the camera: an MJPG pin needs an MJPG stream.
TEST_F(V4l2Streaming, AnMjpgStillOfAYuyvStreamCannotRun) {
  Open({ExampleCamera(kWebcamFile)});
  ASSERT_EQ(S_OK, ChooseFormat(CapturePin().Get(), "640x480 YUY2 @ 30 fps"));
  ASSERT_EQ(S_OK, ChooseFormat(StillPin().Get(), "640x480 MJPG @ 30 fps"));
  Connect();
  EXPECT_EQ(VFW_E_INVALIDMEDIATYPE, control->Run());
}

TEST_F(V4l2Streaming, SetFormatRefusesWhatItCannotChoose) {
  Open({ExampleCamera(kWebcamFile)});
  MediaTypeRecord other = CapabilityLabelled(CapturePin().Get(), "320x240 YUY2 @ 30 fps");
  MediaTypeRecord odd = CapabilityLabelled(CapturePin().Get(), "640x480 YUY2 @ 30 fps");
  reinterpret_cast<VIDEOINFOHEADER*>(odd->pbFormat)->bmiHeader.biWidth = 642;
  EXPECT_EQ(VFW_E_INVALIDMEDIATYPE, ConfigOf(CapturePin().Get())->SetFormat(odd.get()));

  Connect();
  EXPECT_EQ(VFW_E_ALREADY_CONNECTED, ConfigOf(CapturePin().Get())->SetFormat(other.get()));
  ASSERT_EQ(S_OK, graph->Disconnect(StillPin().Get()));
  ASSERT_EQ(S_OK, control->Run());
  EXPECT_EQ(VFW_E_NOT_STOPPED, ConfigOf(StillPin().Get())->SetFormat(other.get()))
      << "the camera cannot change its format under its buffers";
  EXPECT_EQ(CurrentLabel(StillPin().Get()), "640x480 YUY2 @ 30 fps");
}

// A pin whose format is of another size than the stream's gets the stream's frames scaled.
TEST_F(V4l2Streaming, APreviewOfItsOwnSizeShowsTheCaptureStreamsFrames) {
  Open({ExampleCamera(kWebcamFile)});
  ASSERT_EQ(S_OK, ChooseFormat(CapturePin().Get(), "640x480 YUY2 @ 30 fps"));
  ASSERT_EQ(S_OK, ChooseFormat(PreviewPin().Get(), "320x240 YUY2 @ 30 fps"));
  ConnectAndRun();
  EXPECT_EQ(CameraPixelFormat(), static_cast<std::uint32_t>(V4L2_PIX_FMT_YUYV));
  ASSERT_TRUE(ProduceUntil(capture.Get(), 3));
  ASSERT_TRUE(preview->WaitForCount(capture->Count()));
  for (const ReceivedFrame& f : preview->Frames()) EXPECT_EQ(f.width, 320);
  for (const ReceivedFrame& f : capture->Frames()) EXPECT_EQ(f.width, 640);
  EXPECT_EQ(MediaTimes(preview->Frames()), MediaTimes(capture->Frames()));
}

struct StillCase {
  const char* name;
  const char* capture;  // the capture pin's capability
  const char* still;    // the still pin's
  int stillWidth;
};

std::ostream& operator<<(std::ostream& out, const StillCase& c) { return out << c.name; }

class V4l2Stills : public V4l2GraphTest, public ::testing::WithParamInterface<StillCase> {};

// The still is the frame after the trigger, at the still pin's size, and only one per trigger.
TEST_P(V4l2Stills, ATriggerSendsTheNextFrameOnce) {
  const StillCase& c = GetParam();
  Open({ExampleCamera(kWebcamFile)});
  ASSERT_EQ(S_OK, ChooseFormat(CapturePin().Get(), c.capture));
  ASSERT_EQ(S_OK, ChooseFormat(StillPin().Get(), c.still));
  still->KeepPictures();
  ConnectAndRun();
  ASSERT_TRUE(ProduceUntil(preview.Get(), 3));
  EXPECT_EQ(still->Count(), 0u);
  const LONGLONG last = preview->Frames().back().mediaStart;
  ASSERT_EQ(S_OK, TriggerStill());
  ASSERT_TRUE(ProduceUntil(preview.Get(), 6));
  ASSERT_EQ(still->Count(), 1u);
  const ReceivedFrame shot = still->Frames().front();
  EXPECT_EQ(shot.mediaStart, last + 1);
  EXPECT_EQ(shot.width, c.stillWidth);
  if (shot.width == preview->Frames().front().width) ExpectFakePicture(shot, shot.mediaStart);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, V4l2Stills,
    ::testing::Values(StillCase{"AtTheStreamsSize", "640x480 YUY2 @ 15 fps", "640x480 YUY2 @ 30 fps", 640},
                      StillCase{"AtAnotherSize", "320x240 YUY2 @ 30 fps", "1280x720 YUY2 @ 10 fps", 1280},
                      // Decoded from the stream's JPEG for the trigger alone.
                      StillCase{"Yuy2FromAnMjpgStream", "640x480 MJPG @ 30 fps", "640x480 YUY2 @ 30 fps", 640},
                      StillCase{"TheCamerasJpeg", "800x600 MJPG @ 30 fps", "800x600 MJPG @ 30 fps", 800},
                      // The stream's JPEG as it is, for the still sink to scale.
                      StillCase{"TheCamerasJpegOfAnotherSize", "640x480 MJPG @ 30 fps", "1920x1080 MJPG @ 30 fps",
                                1920}),
    [](const ::testing::TestParamInfo<StillCase>& info) { return info.param.name; });

TEST_F(V4l2Streaming, AStillTriggerOutsideRunningIsRefused) {
  Open({ExampleCamera(kWebcamFile)});
  Connect();
  EXPECT_EQ(VFW_E_NOT_RUNNING, TriggerStill());
  ASSERT_EQ(S_OK, control->Pause());
  EXPECT_EQ(VFW_E_NOT_RUNNING, TriggerStill());
}

TEST_F(V4l2Streaming, StreamControlHoldsCaptureOffUntilStarted) {
  Open({ExampleCamera(kWebcamFile)});
  auto captureControl = Query<IAMStreamControl>(CapturePin().Get(), IID_IAMStreamControl);
  ASSERT_EQ(S_OK, captureControl->StopAt(nullptr, FALSE, 1));
  ConnectAndRun();
  ASSERT_TRUE(ProduceUntil(preview.Get(), 3));
  EXPECT_EQ(capture->Count(), 0u);

  const REFERENCE_TIME never = MAXLONGLONG;
  ASSERT_EQ(S_OK, captureControl->StartAt(nullptr, 2));
  ASSERT_EQ(S_OK, captureControl->StopAt(&never, FALSE, 3));
  ASSERT_TRUE(ProduceUntil(capture.Get(), 2));
  const std::optional<TakenEvent> started = TakeEventsUntil(EC_STREAM_CONTROL_STARTED);
  ASSERT_TRUE(started);
  EXPECT_EQ(started->param2, 2);
  EXPECT_TRUE(capture->Frames().front().discontinuity);
  EXPECT_GT(capture->Frames().front().mediaStart, preview->Frames().front().mediaStart);
}

// A paused pin sends nothing; after it times go on rising, and the first frame says the stream
// starts anew.
TEST_F(V4l2Streaming, TimesRiseAcrossAPause) {
  Open({DescribedCamera(SmallCamera(""))});
  ConnectAndRun();
  ASSERT_TRUE(ProduceUntil(preview.Get(), 3));
  ASSERT_EQ(S_OK, control->Pause());
  const std::size_t beforeResume = preview->Count();
  for (int i = 0; i < 3; ++i) ProduceFrame();
  EXPECT_EQ(preview->Count(), beforeResume);
  ASSERT_EQ(S_OK, control->Run());
  ASSERT_TRUE(ProduceUntil(preview.Get(), beforeResume + 3));
  const std::vector<ReceivedFrame> frames = preview->Frames();
  for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_GT(frames[i].start, frames[i - 1].start) << i;
  EXPECT_TRUE(frames[beforeResume].discontinuity);
}

TEST_F(V4l2Streaming, ARunAfterAStopStreamsAgainFromFrameZero) {
  Open({ExampleCamera(kWebcamFile)});
  ConnectAndRun();
  ASSERT_TRUE(ProduceUntil(preview.Get(), 2));
  ASSERT_EQ(S_OK, control->Stop());
  const std::size_t first = preview->Count();
  ASSERT_EQ(S_OK, control->Run());
  ASSERT_TRUE(ProduceUntil(preview.Get(), first + 2));
  EXPECT_LE(preview->Frames()[first].mediaStart, 1) << "numbered from the new stream's start";
}

// A clock far from CLOCK_MONOTONIC, as a test's or another graph's may be.
class ShiftedClock final : public com::ComObject<ShiftedClock, IReferenceClock> {
 public:
  static constexpr REFERENCE_TIME kShift = 1000LL * 3600 * UNITS_PER_SECOND;

  static std::span<const com::InterfaceEntry> InterfaceTable() {
    static constexpr com::InterfaceEntry kTable[] = {Entry<IReferenceClock>(IID_IReferenceClock)};
    return kTable;
  }
  ShiftedClock() { CreateSystemClock(IID_IReferenceClock, real_.PutVoid()); }

  HRESULT GetTime(REFERENCE_TIME* time) override {
    if (!time) return E_POINTER;
    *time = SystemClock::Now() + kShift;
    return S_OK;
  }
  HRESULT AdviseTime(REFERENCE_TIME base, REFERENCE_TIME stream, LONG_PTR event, DWORD_PTR* cookie) override {
    return real_->AdviseTime(std::max<REFERENCE_TIME>(0, base - kShift), stream, event, cookie);
  }
  HRESULT AdvisePeriodic(REFERENCE_TIME start, REFERENCE_TIME period, LONG_PTR semaphore, DWORD_PTR* cookie) override {
    return real_->AdvisePeriodic(std::max<REFERENCE_TIME>(0, start - kShift), period, semaphore, cookie);
  }
  HRESULT Unadvise(DWORD_PTR cookie) override { return real_->Unadvise(cookie); }

 private:
  ComPtr<IReferenceClock> real_;
};

TEST_F(V4l2Streaming, FrameTimesComeThroughTheGraphsClockWhateverItsBase) {
  com::ScopedClassOverride clock(CLSID_SystemClock,
                                 [](REFIID riid, void** ppv) { return com::CreateComObject<ShiftedClock>(riid, ppv); });
  Open({ExampleCamera(kWebcamFile)});
  ConnectAndRun();
  ASSERT_TRUE(ProduceUntil(preview.Get(), 3));
  for (const ReceivedFrame& f : preview->Frames()) {
    EXPECT_GE(f.start, 0);
    EXPECT_LT(f.start, 60 * UNITS_PER_SECOND) << "stream time, not clock time";
  }
}

TEST_F(V4l2Streaming, VideoControlListsTheCamerasRatesOfASize) {
  Open({ExampleCamera(kWebcamFile)});
  ConnectAndRun();
  auto videoControl = Query<IAMVideoControl>(camera.Get(), IID_IAMVideoControl);
  LONG count = 0;
  LONGLONG* intervals = nullptr;
  ASSERT_EQ(S_OK, videoControl->GetFrameRateList(CapturePin().Get(), 0, SIZE{1280, 720}, &count, &intervals));
  const std::vector<LONGLONG> listed(intervals, intervals + count);
  CoTaskMemFree(intervals);
  EXPECT_EQ(listed, (std::vector<LONGLONG>{333333, 666667, 1000000}));
  LONGLONG current = 0;
  ASSERT_EQ(S_OK, videoControl->GetCurrentActualFrameRate(CapturePin().Get(), &current));
  EXPECT_EQ(current, 333333);
  EXPECT_EQ(E_INVALIDARG, videoControl->GetFrameRateList(CapturePin().Get(), 0, SIZE{1024, 768}, &count, nullptr));
}

}  // namespace
}  // namespace ombrix::media::camera
