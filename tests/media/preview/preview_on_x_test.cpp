// The live preview on a real X server: the NULL camera previews into a top-level window through
// the capture graph builder and the video renderer; two screenshots of the screen must differ and
// the frame stripe read from them must give increasing frame numbers. Run under xvfb-run with
// OMBRIX_DISPLAY=x11; skipped without DISPLAY. The screenshots stay in the build folder.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "media/base/graph.h"
#include "media/filters/camera/video_capture_filter.h"
#include "media/filters/camera/stripe/frame_stripe.h"
#include "media/filters/video_renderer/video_renderer_filter.h"
#include "media/graph/capture_graph_builder.h"
#include "media/graph/filter_graph.h"
#include "platform/com/apartment.h"
#include "platform/ui/ui.h"
#include "tests/media/support/camera_setup.h"
#include "tests/support/view_pump.h"
#include "tests/support/x_tools.h"

namespace ombrix::media {
namespace {

using test_support::Pump;
using test_support::PumpUntil;
using test_support::xtools::Screenshot;
using test_support::xtools::XOrigin;

constexpr WCHAR kWindowClass[] = u"PreviewTestMain";
constexpr char kWindowTitle[] = "Ombrix Preview Test";
constexpr int kVideoTop = 20;  // a band above the video, as the application's command bar leaves

// Longer than the pump's default: the screenshots this test waits on are slow to take.
constexpr std::chrono::seconds kScreenWait{10};

class PreviewOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (run under xvfb-run)";
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kWindowClass;
    RegisterClassW(&wc);
    window_ = CreateWindowExW(0, kWindowClass, u"Ombrix Preview Test", WS_VISIBLE, 0, 0, 640, 480 + kVideoTop, nullptr,
                              nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    BuildGraph();
  }

  void TearDown() override {
    if (control_) control_->Stop();
    if (videoWindow_) videoWindow_->put_Owner(0);
    control_.Reset();
    videoWindow_.Reset();
    graph_.Reset();
    if (window_) DestroyWindow(window_);
    CoUninitialize();
  }

  void BuildGraph() {
    ASSERT_EQ(camera::CreateVideoCapture(IID_IBaseFilter, camera_.PutVoid()), S_OK);
    ASSERT_EQ(media::testing::LoadCamera(camera_.Get(), u"CAM1:"), S_OK);
    ASSERT_EQ(CreateVideoRenderer(IID_IBaseFilter, renderer_.PutVoid()), S_OK);
    ASSERT_EQ(CreateFilterGraph(IID_IGraphBuilder, graph_.PutVoid()), S_OK);
    ComPtr<ICaptureGraphBuilder2> builder;
    ASSERT_EQ(CreateCaptureGraphBuilder(IID_ICaptureGraphBuilder2, builder.PutVoid()), S_OK);
    ASSERT_EQ(builder->SetFiltergraph(graph_.Get()), S_OK);
    ASSERT_GE(graph_->AddFilter(camera_.Get(), u"Video Capture"), 0);
    ASSERT_GE(graph_->AddFilter(renderer_.Get(), u"Video Renderer"), 0);
    // As the application does before it renders: refused while unconnected, so the picture
    // later fills the whole video window (the stripe is read over the full window below).
    ComPtr<IBasicVideo> basicVideo;
    ASSERT_EQ(renderer_->QueryInterface(IID_IBasicVideo, basicVideo.PutVoid()), S_OK);
    ASSERT_EQ(basicVideo->SetDestinationPosition(0, 0, 160, 120), VFW_E_NOT_CONNECTED);
    ASSERT_GE(builder->RenderStream(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, camera_.Get(), nullptr, renderer_.Get()), 0);
    ASSERT_EQ(graph_->QueryInterface(IID_IMediaControl, control_.PutVoid()), S_OK);
    ASSERT_EQ(renderer_->QueryInterface(IID_IVideoWindow, videoWindow_.PutVoid()), S_OK);
    LONG width = 0, height = 0;
    ASSERT_EQ(videoWindow_->get_Width(&width), S_OK);
    ASSERT_EQ(videoWindow_->get_Height(&height), S_OK);
    ASSERT_EQ(videoWindow_->put_Owner(reinterpret_cast<OAHWND>(window_)), S_OK);
    ASSERT_EQ(videoWindow_->SetWindowPosition(0, kVideoTop, width, height), S_OK);
    videoSize_ = {width, height};
  }

  HWND VideoChild() const { return GetWindow(window_, GW_CHILD); }

  // The stripe of the video as the screen shows it, or nothing when it does not read.
  std::optional<camera::FrameStamp> StripeOnScreen(const Screenshot& shot, POINT origin) const {
    const int left = origin.x;
    const int top = origin.y + kVideoTop;
    if (!shot.Valid() || left + videoSize_.cx > shot.width || top + videoSize_.cy > shot.height) return std::nullopt;
    camera::StripeImage image;
    image.data = reinterpret_cast<const std::uint8_t*>(shot.rgb.data()) + (static_cast<size_t>(top) * shot.width + left) * 3;
    image.width = videoSize_.cx;
    image.height = videoSize_.cy;
    image.stride = static_cast<std::ptrdiff_t>(shot.width) * 3;
    image.pixels = camera::StripePixels::Rgb24;
    const camera::StripeReading reading = camera::ReadFrameStripe(image);
    if (!reading.ok()) return std::nullopt;
    return reading.stamp;
  }

  // Pumps and shoots until a screenshot shows a readable stripe past `after`.
  bool ShotShowingFrameAfter(const std::string& name, POINT origin, std::uint32_t after, Screenshot* shot,
                             camera::FrameStamp* stamp) {
    return PumpUntil([&] {
      Pump(50);
      *shot = Screenshot::Take(name);
      const auto read = StripeOnScreen(*shot, origin);
      if (!read || read->sequence <= after) return false;
      *stamp = *read;
      return true;
    }, kScreenWait);
  }

  HWND window_ = nullptr;
  ComPtr<IBaseFilter> camera_;
  ComPtr<IBaseFilter> renderer_;
  ComPtr<IGraphBuilder> graph_;
  ComPtr<IMediaControl> control_;
  ComPtr<IVideoWindow> videoWindow_;
  SIZE videoSize_{};
};

TEST_F(PreviewOnX, TheLivePictureMovesOnScreenFrameByFrame) {
  ASSERT_EQ(control_->Run(), S_OK);
  std::optional<POINT> origin;
  const auto windowShowsFrames = [&] {
    return (origin = XOrigin(kWindowTitle)).has_value() && ui::LastPresentedFrame(VideoChild());
  };
  ASSERT_TRUE(PumpUntil(windowShowsFrames, kScreenWait)) << "the window is on the X server and frames reach it";

  Screenshot first, second;
  camera::FrameStamp firstStamp, secondStamp;
  ASSERT_TRUE(ShotShowingFrameAfter("preview_first", *origin, 0, &first, &firstStamp));
  ASSERT_TRUE(ShotShowingFrameAfter("preview_second", *origin, firstStamp.sequence, &second, &secondStamp));
  EXPECT_GT(secondStamp.sequence, firstStamp.sequence);
  EXPECT_GT(secondStamp.streamTime, firstStamp.streamTime);
  EXPECT_NE(first.rgb, second.rgb) << "the two screenshots differ";

  ComPtr<IQualProp> quality;
  ASSERT_EQ(renderer_->QueryInterface(IID_IQualProp, quality.PutVoid()), S_OK);
  int drawn = 0;
  ASSERT_EQ(quality->get_FramesDrawn(&drawn), S_OK);
  EXPECT_GT(drawn, 0);
  std::printf("frames %u and %u on screen; %d drawn\n", firstStamp.sequence, secondStamp.sequence, drawn);
}

}  // namespace
}  // namespace ombrix::media
