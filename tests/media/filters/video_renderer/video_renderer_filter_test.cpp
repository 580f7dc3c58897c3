// The video renderer in a real graph, headless: its interfaces before and after connection, its
// own visible child window, the frames it hands to the view, its counts and its mode.
#include "media/filters/video_renderer/video_renderer_filter.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <functional>
#include <string>

#include "media/filters/color_converter/color_converter_filter.h"
#include "media/filters/color_converter/video_format/video_format.h"
#include "platform/com/class_registry.h"
#include "platform/ui/ui.h"
#include "tests/media/filters/buffering/doubles/graph_fixture.h"
#include "tests/media/filters/buffering/doubles/push_source.h"
#include "tests/media/filters/buffering/doubles/recording_sink.h"
#include "tests/media/filters/buffering/doubles/test_media_types.h"
#include "tests/media/filters/color_converter/pictures/test_pictures.h"

namespace ombrix::media {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::Rgb;

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr REFERENCE_TIME kFrame = 333333;
// Stamped far ahead of the graph's clock, so no frame is late unless a test makes it so.
constexpr REFERENCE_TIME kAhead = 1000 * 10000000LL;
constexpr WCHAR kOwnerClass[] = u"RendererTestOwner";

const Bytes& RedYuy2() {
  static const Bytes picture = testing::SolidYuy2(kWidth, kHeight, {81, 90, 240});
  return picture;
}

HWND MakeOwner() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = kOwnerClass;
  RegisterClassW(&wc);
  return CreateWindowExW(0, kOwnerClass, u"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 320, 240, nullptr,
                         nullptr, nullptr, nullptr);
}

std::u16string ClassOf(HWND hwnd) {
  WCHAR name[64] = {};
  GetClassNameW(hwnd, name, 64);
  return name;
}

class VideoRendererTest : public testing::FilterGraphTest {
 protected:
  VideoRendererTest() {
    renderer = MakeFilter<VideoRendererFilter>();
    Add(renderer.Get(), u"Video Renderer");
    owner = MakeOwner();
  }
  ~VideoRendererTest() override {
    if (control) control->Stop();
    renderer->put_Owner(0);
    DestroyWindow(owner);
  }

  void ConnectSource(const MediaType& type) {
    source = MakeFilter<testing::PushSource>(type);
    Add(source.Get(), u"Source");
    Connect(source->OutputPin(), PinOf(renderer.Get(), u"Input").Get());
  }
  void ConnectYuy2() { ConnectSource(testing::VideoType(MEDIASUBTYPE_YUY2, kWidth, kHeight, kFrame)); }

  HRESULT PushFrame(int index, const Bytes& picture = RedYuy2()) {
    return source->Push(picture, kAhead + index * kFrame, kAhead + (index + 1) * kFrame);
  }
  int Drawn() {
    int frames = -1;
    renderer->get_FramesDrawn(&frames);
    return frames;
  }
  int Dropped() {
    int frames = -1;
    renderer->get_FramesDroppedInRenderer(&frames);
    return frames;
  }
  // The renderer's window: the child of owner with the renderer's class.
  HWND VideoWindow() const {
    HWND child = GetWindow(owner, GW_CHILD);
    return child && ClassOf(child) == u"OmbrixVideoWindow" ? child : nullptr;
  }

  ComPtr<VideoRendererFilter> renderer;
  ComPtr<testing::PushSource> source;
  HWND owner = nullptr;
};

// --- Before and after connection --------------------------------------------------------------

struct PositionCall {
  const char* name;
  std::function<HRESULT(VideoRendererFilter&, LONG*)> call;  // writes what it reads into out[0..3]
};

const std::vector<PositionCall>& PositionCalls() {
  static const std::vector<PositionCall> calls = {
      {"GetWindowPosition", [](auto& r, LONG* o) { return r.GetWindowPosition(&o[0], &o[1], &o[2], &o[3]); }},
      {"SetWindowPosition", [](auto& r, LONG*) { return r.SetWindowPosition(0, 30, 100, 80); }},
      {"get_Width", [](auto& r, LONG* o) { return r.get_Width(&o[0]); }},
      {"get_Height", [](auto& r, LONG* o) { return r.get_Height(&o[0]); }},
      {"GetDestinationPosition", [](auto& r, LONG* o) { return r.GetDestinationPosition(&o[0], &o[1], &o[2], &o[3]); }},
      {"SetDestinationPosition", [](auto& r, LONG*) { return r.SetDestinationPosition(0, 0, 160, 120); }},
      {"get_DestinationWidth", [](auto& r, LONG* o) { return r.get_DestinationWidth(&o[0]); }},
      {"get_SourceWidth", [](auto& r, LONG* o) { return r.get_SourceWidth(&o[0]); }},
      {"GetVideoSize", [](auto& r, LONG* o) { return r.GetVideoSize(&o[0], &o[1]); }},
      {"get_AvgTimePerFrame", [](auto& r, LONG*) {
         REFTIME seconds = 0;
         return r.get_AvgTimePerFrame(&seconds);
       }},
  };
  return calls;
}

TEST_F(VideoRendererTest, PositionCallsFailUntilConnectedAndChangeNothing) {
  for (const PositionCall& c : PositionCalls()) {
    LONG out[4] = {-7, -7, -7, -7};
    EXPECT_EQ(c.call(*renderer, out), VFW_E_NOT_CONNECTED) << c.name;
    EXPECT_EQ(out[0], -7) << c.name << " wrote its output";
  }
  ConnectYuy2();
  LONG left = -1, top = -1, width = -1, height = -1;
  ASSERT_EQ(renderer->GetWindowPosition(&left, &top, &width, &height), S_OK);
  EXPECT_EQ((std::vector<LONG>{left, top, width, height}), (std::vector<LONG>{0, 0, kWidth, kHeight}))
      << "the native size; the refused SetWindowPosition left no trace";
  ASSERT_EQ(renderer->GetDestinationPosition(&left, &top, &width, &height), S_OK);
  EXPECT_EQ((std::vector<LONG>{left, top, width, height}), (std::vector<LONG>{0, 0, kWidth, kHeight}))
      << "the whole window; the refused SetDestinationPosition left no trace";
  for (const PositionCall& c : PositionCalls()) {
    LONG out[4] = {};
    EXPECT_EQ(c.call(*renderer, out), S_OK) << c.name << " once connected";
  }
}

TEST_F(VideoRendererTest, ConnectedGeometryFollowsTheWindowUntilADestinationIsSet) {
  ConnectYuy2();
  LONG value = 0;
  REFTIME seconds = 0;
  ASSERT_EQ(renderer->get_AvgTimePerFrame(&seconds), S_OK);
  EXPECT_DOUBLE_EQ(seconds, 0.0333333);
  ASSERT_EQ(renderer->get_Width(&value), S_OK);
  EXPECT_EQ(value, kWidth);

  ASSERT_EQ(renderer->SetWindowPosition(0, 26, 320, 200), S_OK);
  LONG left = 0, top = 0, width = 0, height = 0;
  ASSERT_EQ(renderer->GetWindowPosition(&left, &top, &width, &height), S_OK);
  EXPECT_EQ((std::vector<LONG>{left, top, width, height}), (std::vector<LONG>{0, 26, 320, 200}));
  ASSERT_EQ(renderer->get_DestinationWidth(&value), S_OK);
  EXPECT_EQ(value, 320) << "the default destination is the whole window";
  ASSERT_EQ(renderer->get_SourceWidth(&value), S_OK);
  EXPECT_EQ(value, kWidth);

  ASSERT_EQ(renderer->SetDestinationPosition(10, 20, 160, 120), S_OK);
  ASSERT_EQ(renderer->SetWindowPosition(0, 26, 640, 400), S_OK);
  ASSERT_EQ(renderer->GetDestinationPosition(&left, &top, &width, &height), S_OK);
  EXPECT_EQ((std::vector<LONG>{left, top, width, height}), (std::vector<LONG>{10, 20, 160, 120}));
  EXPECT_EQ(renderer->SetDestinationPosition(0, 0, 0, 120), E_INVALIDARG);
  EXPECT_EQ(renderer->SetWindowPosition(0, 0, -1, 10), E_INVALIDARG);
}

TEST_F(VideoRendererTest, TakesRawVideoOnly) {
  const MediaType yuy2 = testing::VideoType(MEDIASUBTYPE_YUY2, kWidth, kHeight, kFrame);
  const MediaType i420 = testing::VideoType(MEDIASUBTYPE_I420, kWidth, kHeight, kFrame);
  MediaType rgb;
  ASSERT_EQ(MakeVideoMediaType({PixelFormat::Rgb24, kWidth, kHeight}, kFrame, &rgb), S_OK);
  EXPECT_EQ(renderer->CheckInputType(yuy2.Get()), S_OK);
  EXPECT_EQ(renderer->CheckInputType(i420.Get()), S_OK);
  EXPECT_EQ(renderer->CheckInputType(rgb.Get()), S_OK);
  AM_MEDIA_TYPE mjpg = yuy2.Get();
  mjpg.subtype = MEDIASUBTYPE_MJPG;
  EXPECT_LT(renderer->CheckInputType(mjpg), 0);
  EXPECT_LT(renderer->CheckInputType(testing::PcmType().Get()), 0);
}

// --- The window -------------------------------------------------------------------------------

TEST_F(VideoRendererTest, OwnerAloneMakesAVisibleChildAndOwnerZeroTakesItAway) {
  ConnectYuy2();
  ASSERT_EQ(renderer->put_Owner(reinterpret_cast<OAHWND>(owner)), S_OK);
  HWND child = VideoWindow();
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(GetParent(child), owner);
  EXPECT_TRUE(IsWindowVisible(child));
  EXPECT_EQ(GetWindowLongW(child, GWL_STYLE) & (WS_CHILD | WS_VISIBLE), static_cast<LONG>(WS_CHILD | WS_VISIBLE));
  OAHWND reported = 0;
  ASSERT_EQ(renderer->get_Owner(&reported), S_OK);
  EXPECT_EQ(reported, reinterpret_cast<OAHWND>(owner));

  ASSERT_EQ(renderer->SetWindowPosition(0, 26, 128, 96), S_OK);
  RECT rect{};
  GetWindowRect(child, &rect);
  POINT origin{0, 0};
  ClientToScreen(owner, &origin);
  EXPECT_EQ(rect.left - origin.x, 0);
  EXPECT_EQ(rect.top - origin.y, 26);
  EXPECT_EQ(rect.right - rect.left, 128);

  ASSERT_EQ(renderer->put_Owner(0), S_OK);
  EXPECT_FALSE(IsWindow(child));
  EXPECT_EQ(VideoWindow(), nullptr);
  EXPECT_EQ(renderer->put_Owner(reinterpret_cast<OAHWND>(reinterpret_cast<HWND>(0x7FFF1234))), E_INVALIDARG);
}

TEST_F(VideoRendererTest, TheWindowGoesWithTheRenderer) {
  ASSERT_EQ(renderer->put_Owner(reinterpret_cast<OAHWND>(owner)), S_OK) << "an owner may come before the input";
  HWND child = VideoWindow();
  ASSERT_TRUE(IsWindow(child));
  graph->RemoveFilter(renderer.Get());
  renderer = MakeFilter<VideoRendererFilter>();  // the old one's last reference goes
  EXPECT_FALSE(IsWindow(child));
}

// --- Frames and counts ------------------------------------------------------------------------

TEST_F(VideoRendererTest, FramesReachTheWindowScaledToTheDestination) {
  ConnectYuy2();
  ASSERT_EQ(renderer->put_Owner(reinterpret_cast<OAHWND>(owner)), S_OK);
  HWND child = VideoWindow();
  ASSERT_EQ(control->Run(), S_OK);
  ASSERT_EQ(PushFrame(0), S_OK);
  auto frame = ui::LastPresentedFrame(child);
  ASSERT_TRUE(frame);
  ASSERT_EQ(frame->width, kWidth);
  ASSERT_EQ(frame->height, kHeight);
  const Rgb centre = testing::RgbAt(frame->rgb, kWidth, kWidth / 2, kHeight / 2);
  EXPECT_TRUE(centre.r > 240 && centre.g < 15 && centre.b < 15) << centre;

  ASSERT_EQ(renderer->SetWindowPosition(0, 0, 200, 100), S_OK);
  ASSERT_EQ(renderer->SetDestinationPosition(20, 10, 40, 30), S_OK);
  ASSERT_EQ(PushFrame(1), S_OK);
  frame = ui::LastPresentedFrame(child);
  ASSERT_TRUE(frame);
  ASSERT_EQ(frame->width, 200);
  ASSERT_EQ(frame->height, 100);
  const Rgb inside = testing::RgbAt(frame->rgb, 200, 40, 25);
  EXPECT_TRUE(inside.r > 240 && inside.g < 15) << inside;
  EXPECT_EQ(testing::RgbAt(frame->rgb, 200, 19, 25), (Rgb{0, 0, 0})) << "left of the destination";
  EXPECT_EQ(testing::RgbAt(frame->rgb, 200, 60, 25), (Rgb{0, 0, 0})) << "right of the destination";
  EXPECT_EQ(testing::RgbAt(frame->rgb, 200, 40, 40), (Rgb{0, 0, 0})) << "below the destination";
  EXPECT_EQ(Drawn(), 2);
}

// YUY2 in four quadrants: red, green / blue, white (testing::kQuadrantColours).
Bytes Yuy2Quadrants(int width, int height) {
  constexpr testing::Yuv kColours[4] = {{81, 90, 240}, {145, 54, 34}, {41, 240, 110}, {235, 128, 128}};
  Bytes out;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; x += 2) {
      const testing::Yuv& c = kColours[(y < height / 2 ? 0 : 2) + (x < width / 2 ? 0 : 1)];
      out.insert(out.end(), {c.y, c.u, c.y, c.v});
    }
  }
  return out;
}

TEST_F(VideoRendererTest, ALetterboxedPictureKeepsItsCornersAndRecycledFramesKeepNoOldPicture) {
  ConnectYuy2();
  ASSERT_EQ(renderer->put_Owner(reinterpret_cast<OAHWND>(owner)), S_OK);
  HWND child = VideoWindow();
  ASSERT_EQ(control->Run(), S_OK);
  const Bytes quadrants = Yuy2Quadrants(kWidth, kHeight);
  // Filled whole first, so every recycled frame has picture where the bars will be.
  ASSERT_EQ(renderer->SetWindowPosition(0, 0, 300, 120), S_OK);
  ASSERT_EQ(renderer->SetDestinationPosition(0, 0, 300, 120), S_OK);
  for (int i = 0; i < 4; ++i) ASSERT_EQ(PushFrame(i, quadrants), S_OK);
  // 4:3 in 300x120: 160x120, centred with bars of 70 left and right.
  ASSERT_EQ(renderer->SetDestinationPosition(70, 0, 160, 120), S_OK);
  for (int i = 4; i < 8; ++i) {
    ASSERT_EQ(PushFrame(i, quadrants), S_OK);
    const auto frame = ui::LastPresentedFrame(child);
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->width, 300);
    for (const auto& [x, y] : {std::pair{0, 0}, {69, 60}, {230, 60}, {299, 119}}) {
      EXPECT_EQ(testing::RgbAt(frame->rgb, 300, x, y), (Rgb{0, 0, 0})) << "bar at " << x << "," << y << ", frame " << i;
    }
    // Each corner of the picture shows its quadrant's colour: nothing cut, nothing mirrored.
    const struct { int x, y, quadrant; } corners[] = {{72, 2, 0}, {227, 2, 1}, {72, 117, 2}, {227, 117, 3}};
    for (const auto& c : corners) {
      const Rgb seen = testing::RgbAt(frame->rgb, 300, c.x, c.y);
      const Rgb want = testing::kQuadrantColours[c.quadrant];
      for (int channel = 0; channel < 3; ++channel) {
        EXPECT_NEAR(seen[channel], want[channel], 24) << "corner " << c.quadrant << " is " << seen << ", frame " << i;
      }
    }
  }
  EXPECT_EQ(Drawn(), 8);
}

TEST_F(VideoRendererTest, CountsDrawnLateAndUnconvertibleFramesAndMeasuresTheRate) {
  ConnectYuy2();
  ASSERT_EQ(renderer->put_Owner(reinterpret_cast<OAHWND>(owner)), S_OK);
  ASSERT_LT(PushFrame(0), 0) << "nothing flows while stopped";
  ASSERT_EQ(control->Run(), S_OK);
  for (int i = 0; i < 5; ++i) ASSERT_EQ(PushFrame(i), S_OK);
  EXPECT_EQ(Drawn(), 5);
  EXPECT_EQ(Dropped(), 0);
  int rate = 0;
  ASSERT_EQ(renderer->get_AvgFrameRate(&rate), S_OK);
  EXPECT_GT(rate, 0);

  ASSERT_EQ(source->Push(RedYuy2(), -kAhead, -kAhead + kFrame), S_OK);  // long past: drawn late
  ASSERT_EQ(PushFrame(6, Bytes(100, 0x10)), S_OK);                       // too short to be a picture
  EXPECT_EQ(Drawn(), 5);
  EXPECT_EQ(Dropped(), 2);

  control->Stop();
  ASSERT_EQ(control->Run(), S_OK);
  EXPECT_EQ(Drawn(), 0) << "counts start again with each run";
  EXPECT_EQ(Dropped(), 0);
}

TEST_F(VideoRendererTest, WithoutAnOwnerFramesAreCountedButShownNowhere) {
  ConnectYuy2();
  ASSERT_EQ(control->Run(), S_OK);
  ASSERT_EQ(PushFrame(0), S_OK);
  EXPECT_EQ(Drawn(), 1);
  EXPECT_EQ(VideoWindow(), nullptr);
}

TEST_F(VideoRendererTest, IntelligentConnectBringsInTheColourConverterForMjpg) {
  com::ScopedClassOverride converterClass(CLSID_Colour, CreateColorConverter);
  const MediaType yuy2 = testing::VideoType(MEDIASUBTYPE_YUY2, kWidth, kHeight, kFrame);
  AM_MEDIA_TYPE mjpg = yuy2.Get();
  mjpg.subtype = MEDIASUBTYPE_MJPG;
  MediaType mjpgType;
  ASSERT_EQ(mjpgType.Set(mjpg), S_OK);
  source = MakeFilter<testing::PushSource>(mjpgType);
  Add(source.Get(), u"Source");
  ASSERT_EQ(graph->Connect(source->OutputPin(), PinOf(renderer.Get(), u"Input").Get()), S_OK);
  ComPtr<IBaseFilter> converter;
  ASSERT_EQ(graph->FindFilterByName(u"Color Converter", converter.Put()), S_OK);
  CLSID clsid{};
  converter->GetClassID(&clsid);
  EXPECT_EQ(clsid, CLSID_Colour);

  ASSERT_EQ(renderer->put_Owner(reinterpret_cast<OAHWND>(owner)), S_OK);
  ASSERT_EQ(control->Run(), S_OK);
  const Bytes jpeg = testing::JpegOf(testing::SolidRgb(kWidth, kHeight, {0, 200, 0}), kWidth, kHeight, TJSAMP_420);
  ASSERT_EQ(source->Push(jpeg, kAhead, kAhead + kFrame), S_OK);
  const auto frame = ui::LastPresentedFrame(VideoWindow());
  ASSERT_TRUE(frame);
  const Rgb centre = testing::RgbAt(frame->rgb, kWidth, kWidth / 2, kHeight / 2);
  EXPECT_TRUE(centre.g > 185 && centre.r < 20 && centre.b < 20) << centre;
}

TEST_F(VideoRendererTest, ModeKeepsWhatWasSet) {
  DWORD mode = 99;
  ASSERT_EQ(renderer->GetMode(&mode), S_OK);
  EXPECT_EQ(mode, 1u) << "the window path at first";
  for (DWORD wanted : {0u, 1u, 0u}) {
    ASSERT_EQ(renderer->SetMode(wanted), S_OK);
    ASSERT_EQ(renderer->GetMode(&mode), S_OK);
    EXPECT_EQ(mode, wanted);
  }
  EXPECT_EQ(renderer->SetMode(5), E_INVALIDARG);
  ASSERT_EQ(renderer->GetMode(&mode), S_OK);
  EXPECT_EQ(mode, 0u);
}

TEST_F(VideoRendererTest, AnswersItsInterfacesThroughTheFilter) {
  ComPtr<IBaseFilter> filter;
  ASSERT_EQ(CreateVideoRenderer(IID_IBaseFilter, filter.PutVoid()), S_OK);
  for (const IID* iid : {&IID_IVideoWindow, &IID_IBasicVideo, &IID_IQualProp, &IID_IAMVideoRendererMode}) {
    ComPtr<IUnknown> face;
    EXPECT_EQ(filter->QueryInterface(*iid, face.PutVoid()), S_OK);
  }
  CLSID clsid{};
  ASSERT_EQ(filter->GetClassID(&clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_VideoRenderer);
}

}  // namespace
}  // namespace ombrix::media
