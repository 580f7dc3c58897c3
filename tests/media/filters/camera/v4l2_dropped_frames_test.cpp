// Frames a V4L2 camera never delivers (skipped by the driver: a gap in its sequence numbers) or
// delivers corrupt, YUYV or MJPG (whose JPEGs go on undecoded): IAMDroppedFrames counts them with
// their numbers, and the renderer on the preview counts them dropped too, as the frame-rate box
// shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>

#include "media/base/renderer.h"
#include "media/filters/color_converter/color_converter_filter.h"
#include "media/filters/video_renderer/video_renderer_filter.h"
#include "tests/media/filters/camera/v4l2_graph_fixture.h"

namespace ombrix::media::camera {
namespace {

using namespace ombrix::media::camera::testing;

struct LossCase {
  const char* name;
  const char* quirk;
  std::vector<LONG> missing;  // frame numbers among the first kFrames
  const char* format = "YUYV";
};

std::ostream& operator<<(std::ostream& out, const LossCase& c) { return out << c.name; }

constexpr int kFrames = 10;

class V4l2Losses : public V4l2GraphTest, public ::testing::WithParamInterface<LossCase> {
 protected:
  // Makes kFrames frame times, waiting for each frame that is to reach the capture pin.
  void ProduceEveryFrame() {
    const std::set<LONG> missing(GetParam().missing.begin(), GetParam().missing.end());
    for (LONG number = 0; number < kFrames; ++number) {
      const std::size_t before = capture->Count();
      if (ProduceFrame() && !missing.count(number)) capture->WaitForCount(before + 1, kFrameWait);
    }
  }
};

TEST_P(V4l2Losses, AreDroppedFramesForTheCaptureStreamAndTheRenderer) {
  const LossCase& c = GetParam();
  Open({DescribedCamera(SmallCamera(c.quirk, c.format))});
  ComPtr<IBaseFilter> renderer;
  ASSERT_EQ(S_OK, CreateVideoRenderer(IID_IBaseFilter, renderer.PutVoid()));
  ASSERT_EQ(S_OK, graph->AddFilter(renderer.Get(), u"Video Renderer"));
  ComPtr<IBaseFilter> converter;  // for an MJPG preview; a YUY2 one connects without it
  ASSERT_EQ(S_OK, CreateColorConverter(IID_IBaseFilter, converter.PutVoid()));
  ASSERT_EQ(S_OK, graph->AddFilter(converter.Get(), u"Color Converter"));
  ComPtr<IPin> rendererInput;
  ComPtr<IEnumPins> pins;
  ASSERT_EQ(S_OK, renderer->EnumPins(pins.Put()));
  ASSERT_EQ(S_OK, pins->Next(1, rendererInput.Put(), nullptr));
  ASSERT_EQ(S_OK, graph->Connect(PreviewPin().Get(), rendererInput.Get()));
  ASSERT_EQ(S_OK, graph->ConnectDirect(CapturePin().Get(), capture->Input(), nullptr));
  ASSERT_EQ(S_OK, control->Run());
  ProduceEveryFrame();
  ASSERT_EQ(S_OK, control->Stop());  // the counts stay until the next start, the last frame's included

  auto dropped = Query<IAMDroppedFrames>(camera.Get(), IID_IAMDroppedFrames);
  LONG count = -1, notDropped = -1, copied = -1;
  ASSERT_EQ(S_OK, dropped->GetNumDropped(&count));
  EXPECT_EQ(count, static_cast<LONG>(c.missing.size()));
  ASSERT_EQ(S_OK, dropped->GetNumNotDropped(&notDropped));
  EXPECT_EQ(notDropped, static_cast<LONG>(capture->Count()));
  std::vector<LONG> numbers(8, -1);
  ASSERT_EQ(S_OK, dropped->GetDroppedInfo(static_cast<LONG>(numbers.size()), numbers.data(), &copied));
  numbers.resize(static_cast<std::size_t>(copied));
  EXPECT_EQ(numbers, c.missing);
  for (const ReceivedFrame& f : capture->Frames())
    EXPECT_EQ(std::count(c.missing.begin(), c.missing.end(), f.mediaStart), 0) << "frame " << f.mediaStart;

  int rendererDropped = -1;
  ASSERT_EQ(S_OK, Query<IQualProp>(renderer.Get(), IID_IQualProp)->get_FramesDroppedInRenderer(&rendererDropped));
  EXPECT_EQ(rendererDropped, static_cast<int>(c.missing.size()));
}

INSTANTIATE_TEST_SUITE_P(Cameras, V4l2Losses,
                         ::testing::Values(LossCase{"SkippedByTheDriver", "drop frames 4-6", {4, 5, 6}},
                                           LossCase{"FlaggedCorrupt", "corrupt every 4 flagged", {3, 7}},
                                           LossCase{"CutShort", "corrupt every 4 truncated", {3, 7}},
                                           LossCase{"MjpgFlaggedCorrupt", "corrupt every 4 flagged", {3, 7}, "MJPG"},
                                           LossCase{"MjpgCutShort", "corrupt every 4 truncated", {3, 7}, "MJPG"}),
                         [](const ::testing::TestParamInfo<LossCase>& info) { return info.param.name; });

}  // namespace
}  // namespace ombrix::media::camera
