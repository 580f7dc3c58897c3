// The video renderer in a real graph, with a view that draws nothing but takes frames (so the
// renderer composes them) and with the headless view (so it composes none): its interfaces before
// and after connection, its own visible child window, the frames it hands to the view, its counts
// and its mode.
#include "media/filters/video_renderer/video_renderer_filter.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <functional>
#include <string>

#include "media/filters/color_converter/color_converter_filter.h"
#include "media/filters/color_converter/video_format/video_format.h"
#include "platform/com/class_registry.h"
#include "platform/ui/headless_view.h"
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

// 64x48 is 4:3 and even both ways, so YUY2 pairs and I420 squares fit without remainder, and RGB24
// rows of 192 bytes need no padding.
constexpr int kWidth = 64;
constexpr int kHeight = 48;
// In units of 100 ns: about 33.3 ms, or 30 frames a second.
constexpr REFERENCE_TIME kFrame = 333333;
// Stamped far ahead of the graph's clock, so no frame is late unless a test makes it so.
constexpr REFERENCE_TIME kAhead = 1000 * 10000000LL;
constexpr WCHAR kOwnerClass[] = u"RendererTestOwner";

// Built once and shared, as it is the default picture of PushFrame. The colour is video-range red,
// which the frame tests expect to see as red above 240 and little else.
const Bytes& RedYuy2() {
  static const Bytes picture = testing::SolidYuy2(kWidth, kHeight, {81, 90, 240});
  return picture;
}

// The frames of a view that draws: composed in full, read back here as colours.
class FrameTakingView final : public ui::HeadlessView {
 public:
  // This answer is what makes the renderer compose frames; with the plain headless view
  // LastPresentedFrame stays null.
  bool DrawsFrames() const override { return true; }
};

Rgb PixelAt(const ui::Frame& frame, int x, int y) {
  // The index assumes rows of exactly width pixels, and at() throws if the frame is smaller than
  // the test believes.
  const std::uint32_t pixel = frame.pixels.at(static_cast<std::size_t>(y) * frame.width + x);
  return {ui::RedOf(pixel), ui::GreenOf(pixel), ui::BlueOf(pixel)};
}

// Runs for every test. Registering the class again fails harmlessly, because the class from the
// first call is still there for CreateWindowExW to use.
HWND MakeOwner() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = kOwnerClass;
  RegisterClassW(&wc);
  return CreateWindowExW(0, kOwnerClass, u"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 320, 240, nullptr,
                         nullptr, nullptr, nullptr);
}

std::u16string ClassOf(HWND hwnd) {
  // Zeroed, so a failed call gives an empty string, which matches no class name.
  WCHAR name[64] = {};
  GetClassNameW(hwnd, name, 64);
  return name;
}

// Gives each test a renderer already in the graph and a visible owner window, but no input and no
// owner set. Tests connect a source, usually set the owner, run the graph and then push frames by
// hand, so what the renderer counted or presented can be checked straight after each push.
class VideoRendererTest : public testing::FilterGraphTest {
 protected:
  VideoRendererTest() {
    // The view is installed before the renderer and the owner window are made, so both meet it
    // from the start.
    ui::SetViewForTesting(std::make_unique<FrameTakingView>());
    renderer = MakeFilter<VideoRendererFilter>();
    Add(renderer.Get(), u"Video Renderer");
    owner = MakeOwner();
  }
  ~VideoRendererTest() override {
    // Order matters: the flow stops first, then the renderer gives up its child window while the
    // owner still exists, and the view is taken away once no window is left to use it.
    if (control) control->Stop();
    renderer->put_Owner(0);
    DestroyWindow(owner);
    ui::SetViewForTesting(nullptr);
  }

  // The type is the one offered by the source, and the pushed bytes have to match it.
  void ConnectSource(const MediaType& type) {
    source = MakeFilter<testing::PushSource>(type);
    Add(source.Get(), u"Source");
    Connect(source->OutputPin(), PinOf(renderer.Get(), u"Input").Get());
  }
  void ConnectYuy2() { ConnectSource(testing::VideoType(MEDIASUBTYPE_YUY2, kWidth, kHeight, kFrame)); }

  HRESULT PushFrame(int index, const Bytes& picture = RedYuy2()) {
    // Each frame ends where the next begins. Frame 0 starts 1000 seconds into the stream, and
    // frame 2 starts 666666 units later.
    return source->Push(picture, kAhead + index * kFrame, kAhead + (index + 1) * kFrame);
  }
  int Drawn() {
    // The -1 stays if the getter fails, so a failure cannot pass for a count of zero.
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
    // GW_CHILD gives only the topmost child, and the class check keeps another kind of child from
    // being taken for the renderer's.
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

// One table serves both sides of the connection: the same calls have to be refused before it and
// succeed after it. The setters leave the output array alone, so the check for untouched output
// holds for them too.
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
         // REFTIME is a floating-point type and does not fit the LONG array, so the value goes
         // into a local and only the result code is checked.
         REFTIME seconds = 0;
         return r.get_AvgTimePerFrame(&seconds);
       }},
  };
  return calls;
}

// The setters in the table ask for places unlike the defaults, so a refused call that was
// remembered would show in the geometry read after connecting.
TEST_F(VideoRendererTest, PositionCallsFailUntilConnectedAndChangeNothing) {
  for (const PositionCall& c : PositionCalls()) {
    // A value no getter would report here, so any write to the first output shows.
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
  // The setters do take effect in this pass, so it comes after the checks of the default geometry.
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
  // 333333 units of 100 ns, in seconds.
  EXPECT_DOUBLE_EQ(seconds, 0.0333333);
  ASSERT_EQ(renderer->get_Width(&value), S_OK);
  EXPECT_EQ(value, kWidth);

  // The window size departs from the picture size, so the next checks can tell window, destination
  // and source apart.
  ASSERT_EQ(renderer->SetWindowPosition(0, 26, 320, 200), S_OK);
  LONG left = 0, top = 0, width = 0, height = 0;
  ASSERT_EQ(renderer->GetWindowPosition(&left, &top, &width, &height), S_OK);
  EXPECT_EQ((std::vector<LONG>{left, top, width, height}), (std::vector<LONG>{0, 26, 320, 200}));
  ASSERT_EQ(renderer->get_DestinationWidth(&value), S_OK);
  EXPECT_EQ(value, 320) << "the default destination is the whole window";
  ASSERT_EQ(renderer->get_SourceWidth(&value), S_OK);
  EXPECT_EQ(value, kWidth);

  // Once set, the destination belongs to the caller: growing the window to 640x400 must leave it
  // at 10, 20, 160, 120.
  ASSERT_EQ(renderer->SetDestinationPosition(10, 20, 160, 120), S_OK);
  ASSERT_EQ(renderer->SetWindowPosition(0, 26, 640, 400), S_OK);
  ASSERT_EQ(renderer->GetDestinationPosition(&left, &top, &width, &height), S_OK);
  EXPECT_EQ((std::vector<LONG>{left, top, width, height}), (std::vector<LONG>{10, 20, 160, 120}));
  // An empty destination and a negative window width are refused even when connected, so the error
  // is about the argument and not the connection.
  EXPECT_EQ(renderer->SetDestinationPosition(0, 0, 0, 120), E_INVALIDARG);
  EXPECT_EQ(renderer->SetWindowPosition(0, 0, -1, 10), E_INVALIDARG);
}

// Asks the input check directly, without a source or a connection.
TEST_F(VideoRendererTest, TakesRawVideoOnly) {
  const MediaType yuy2 = testing::VideoType(MEDIASUBTYPE_YUY2, kWidth, kHeight, kFrame);
  const MediaType i420 = testing::VideoType(MEDIASUBTYPE_I420, kWidth, kHeight, kFrame);
  MediaType rgb;
  ASSERT_EQ(MakeVideoMediaType({PixelFormat::Rgb24, kWidth, kHeight}, kFrame, &rgb), S_OK);
  EXPECT_EQ(renderer->CheckInputType(yuy2.Get()), S_OK);
  EXPECT_EQ(renderer->CheckInputType(i420.Get()), S_OK);
  EXPECT_EQ(renderer->CheckInputType(rgb.Get()), S_OK);
  // Copies only the structure: its format pointer still refers to yuy2's block, so yuy2 has to
  // outlive it. With nothing but the subtype changed, a refusal can only be about the subtype.
  AM_MEDIA_TYPE mjpg = yuy2.Get();
  mjpg.subtype = MEDIASUBTYPE_MJPG;
  EXPECT_LT(renderer->CheckInputType(mjpg), 0);
  EXPECT_LT(renderer->CheckInputType(testing::PcmType().Get()), 0);
}

// --- The window -------------------------------------------------------------------------------

TEST_F(VideoRendererTest, OwnerAloneMakesAVisibleChildAndOwnerZeroTakesItAway) {
  // No call makes the window visible by hand in this test: setting the owner has to be enough.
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
  // The window rectangle is in screen coordinates, so the owner's client origin is taken off to
  // get back the position that was set.
  POINT origin{0, 0};
  ClientToScreen(owner, &origin);
  EXPECT_EQ(rect.left - origin.x, 0);
  EXPECT_EQ(rect.top - origin.y, 26);
  EXPECT_EQ(rect.right - rect.left, 128);

  ASSERT_EQ(renderer->put_Owner(0), S_OK);
  // The child is destroyed, not merely hidden or detached.
  EXPECT_FALSE(IsWindow(child));
  EXPECT_EQ(VideoWindow(), nullptr);
  // A handle value made up for the test, which is expected to name no window.
  EXPECT_EQ(renderer->put_Owner(reinterpret_cast<OAHWND>(reinterpret_cast<HWND>(0x7FFF1234))), E_INVALIDARG);
}

TEST_F(VideoRendererTest, TheWindowGoesWithTheRenderer) {
  ASSERT_EQ(renderer->put_Owner(reinterpret_cast<OAHWND>(owner)), S_OK) << "an owner may come before the input";
  HWND child = VideoWindow();
  ASSERT_TRUE(IsWindow(child));
  // The graph and the fixture each hold a reference, so both have to let go before the renderer
  // can be destroyed.
  graph->RemoveFilter(renderer.Get());
  // A new renderer rather than null, because the fixture's destructor still calls put_Owner
  // through this pointer.
  renderer = MakeFilter<VideoRendererFilter>();  // the old one's last reference goes
  EXPECT_FALSE(IsWindow(child));
}

// --- Frames and counts ------------------------------------------------------------------------

TEST_F(VideoRendererTest, FramesReachTheWindowScaledToTheDestination) {
  ConnectYuy2();
  ASSERT_EQ(renderer->put_Owner(reinterpret_cast<OAHWND>(owner)), S_OK);
  HWND child = VideoWindow();
  ASSERT_EQ(control->Run(), S_OK);
  // The frame can be read straight after the push, with no wait, although its stamp lies far
  // ahead.
  ASSERT_EQ(PushFrame(0), S_OK);
  auto frame = ui::LastPresentedFrame(child);
  ASSERT_TRUE(frame);
  // No destination is set yet, so the frame has the window's size, which is the picture's own.
  ASSERT_EQ(frame->width, kWidth);
  ASSERT_EQ(frame->height, kHeight);
  const Rgb centre = PixelAt(*frame, kWidth / 2, kHeight / 2);
  EXPECT_TRUE(centre.r > 240 && centre.g < 15 && centre.b < 15) << centre;

  ASSERT_EQ(renderer->SetWindowPosition(0, 0, 200, 100), S_OK);
  // Covers columns 20 to 59 and rows 10 to 39 of the 200x100 window. The samples at column 19,
  // column 60 and row 40 are therefore the first pixels outside, and (40, 25) is the middle.
  ASSERT_EQ(renderer->SetDestinationPosition(20, 10, 40, 30), S_OK);
  ASSERT_EQ(PushFrame(1), S_OK);
  frame = ui::LastPresentedFrame(child);
  ASSERT_TRUE(frame);
  ASSERT_EQ(frame->width, 200);
  ASSERT_EQ(frame->height, 100);
  const Rgb inside = PixelAt(*frame, 40, 25);
  EXPECT_TRUE(inside.r > 240 && inside.g < 15) << inside;
  EXPECT_EQ(PixelAt(*frame, 19, 25), (Rgb{0, 0, 0})) << "left of the destination";
  EXPECT_EQ(PixelAt(*frame, 60, 25), (Rgb{0, 0, 0})) << "right of the destination";
  EXPECT_EQ(PixelAt(*frame, 40, 40), (Rgb{0, 0, 0})) << "below the destination";
  EXPECT_EQ(Drawn(), 2);
}

// YUY2 in four quadrants: red, green / blue, white (testing::kQuadrantColours).
Bytes Yuy2Quadrants(int width, int height) {
  // Indexed by quadrant: 0 top left, 1 top right, 2 bottom left, 3 bottom right.
  constexpr testing::Yuv kColours[4] = {{81, 90, 240}, {145, 54, 34}, {41, 240, 110}, {235, 128, 128}};
  Bytes out;
  for (int y = 0; y < height; ++y) {
    // One step writes two pixels of the same colour, so half the width should be even for the
    // colour edge to fall between pairs; here it is 32.
    for (int x = 0; x < width; x += 2) {
      const testing::Yuv& c = kColours[(y < height / 2 ? 0 : 2) + (x < width / 2 ? 0 : 1)];
      out.insert(out.end(), {c.y, c.u, c.y, c.v});
    }
  }
  return out;
}

// Composes eight frames: four that fill the window, then four with side bars, where any picture
// left from a reused frame would show up in the bars.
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
  // The numbering goes on from the first four so that the time stamps keep rising. Four frames are
  // checked, not one, to reach more than one recycled frame.
  for (int i = 4; i < 8; ++i) {
    ASSERT_EQ(PushFrame(i, quadrants), S_OK);
    const auto frame = ui::LastPresentedFrame(child);
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->width, 300);
    // The picture covers columns 70 to 229, so 69 and 230 are the bar pixels right beside it; the
    // other two points are opposite corners of the window.
    for (const auto& [x, y] : {std::pair{0, 0}, {69, 60}, {230, 60}, {299, 119}}) {
      EXPECT_EQ(PixelAt(*frame, x, y), (Rgb{0, 0, 0})) << "bar at " << x << "," << y << ", frame " << i;
    }
    // Each corner of the picture shows its quadrant's colour: nothing cut, nothing mirrored.
    const struct { int x, y, quadrant; } corners[] = {{72, 2, 0}, {227, 2, 1}, {72, 117, 2}, {227, 117, 3}};
    // The points lie two pixels inside the picture's corners, in columns 70 to 229 and rows 0 to
    // 119, so a crop or a mirrored picture would bring up another colour.
    for (const auto& c : corners) {
      const Rgb seen = PixelAt(*frame, c.x, c.y);
      const Rgb want = testing::kQuadrantColours[c.quadrant];
      for (int channel = 0; channel < 3; ++channel) {
        // The margin of 24 a channel allows for rounding in colour conversion and for scaling,
        // while the quadrant colours lie much further apart.
        EXPECT_NEAR(seen[channel], want[channel], 24) << "corner " << c.quadrant << " is " << seen << ", frame " << i;
      }
    }
  }
  EXPECT_EQ(Drawn(), 8);
}

// The same quadrants in the other input formats: I420, and RGB24 stored bottom-up as its type says.
Bytes I420Quadrants(int width, int height) {
  // Kept equal to the YUY2 table, so both formats are held to the same expected colours.
  constexpr testing::Yuv kColours[4] = {{81, 90, 240}, {145, 54, 34}, {41, 240, 110}, {235, 128, 128}};
  const auto colour = [&](int x, int y) { return kColours[(y < height / 2 ? 0 : 2) + (x < width / 2 ? 0 : 1)]; };
  Bytes out;
  // Full luma first, then the whole U plane, then the whole V plane. At 64x48 that is 3072 + 768 +
  // 768 = 4608 bytes.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) out.push_back(colour(x, y).y);
  }
  for (int plane = 0; plane < 2; ++plane) {
    for (int y = 0; y < height; y += 2) {
      for (int x = 0; x < width; x += 2) out.push_back(plane == 0 ? colour(x, y).u : colour(x, y).v);
    }
  }
  return out;
}

// Copies whole rows from last to first, leaving the pixels in a row as they are. Rows are width *
// 3 bytes with no padding, so the width has to be a multiple of 4.
Bytes BottomUpRgbQuadrants(int width, int height) {
  const Bytes topDown = testing::RgbQuadrants(width, height);
  Bytes out;
  const std::size_t row = static_cast<std::size_t>(width) * 3;
  for (int y = height - 1; y >= 0; --y)
    out.insert(out.end(), topDown.begin() + y * row, topDown.begin() + (y + 1) * row);
  return out;
}

MediaType Yuy2Type(int width, int height) { return testing::VideoType(MEDIASUBTYPE_YUY2, width, height, kFrame); }
MediaType I420Type(int width, int height) { return testing::VideoType(MEDIASUBTYPE_I420, width, height, kFrame); }

// RGB24 as a camera offers it: bottom-up (a positive height), rows of a multiple of four bytes.
MediaType Rgb24Type(int width, int height) {
  // Starts from the YUY2 type so that size, frame time and the remaining fields stay the same,
  // then changes those that describe the pixels.
  const MediaType yuy2 = Yuy2Type(width, height);
  AM_MEDIA_TYPE mt = yuy2.Get();
  VIDEOINFOHEADER video = *reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat);
  video.bmiHeader.biBitCount = 24;
  video.bmiHeader.biCompression = 0;  // uncompressed RGB
  // Holds for widths that are a multiple of 4, where rows need no padding: 64 * 48 * 3 = 9216
  // bytes.
  video.bmiHeader.biSizeImage = static_cast<DWORD>(width * height * 3);
  mt.subtype = MEDIASUBTYPE_RGB24;
  mt.lSampleSize = video.bmiHeader.biSizeImage;
  // Points at the local header, which is valid only until this function returns.
  mt.pbFormat = reinterpret_cast<BYTE*>(&video);
  MediaType type;
  EXPECT_EQ(type.Set(mt), S_OK);
  return type;
}

// One input format: the type and the picture are made by separate functions, so both have to agree
// on layout, row order and padding for a given size.
struct FormatCase {
  const char* name;
  MediaType (*type)(int width, int height);
  Bytes (*picture)(int width, int height);
};

// Inherits the whole fixture, so each format starts with a fresh renderer, graph and owner.
class RendererFormats : public VideoRendererTest, public ::testing::WithParamInterface<FormatCase> {};

// Each format at its own size (converted straight into the frame) and scaled twice up into a
// destination reaching past the window's top left (only the part inside is drawn): the quadrants
// where they belong, black beyond the picture.
TEST_P(RendererFormats, QuadrantsLandWhereTheyBelongAtOwnSizeAndCutByTheWindow) {
  // The same size goes to the type and, below, to the picture, so the pushed bytes match the
  // connection.
  ConnectSource(GetParam().type(kWidth, kHeight));
  ASSERT_EQ(renderer->put_Owner(reinterpret_cast<OAHWND>(owner)), S_OK);
  HWND child = VideoWindow();
  ASSERT_EQ(control->Run(), S_OK);
  const Bytes quadrants = GetParam().picture(kWidth, kHeight);
  struct Corner {
    int x, y, quadrant;  // quadrant -1: black
  };
  // Reads the latest frame at each call, so it has to follow the push it checks. A failed ASSERT
  // in here leaves only the lambda, and the test carries on.
  const auto expectCorners = [&](std::initializer_list<Corner> corners, const char* what) {
    const auto frame = ui::LastPresentedFrame(child);
    ASSERT_TRUE(frame) << what;
    for (const Corner& c : corners) {
      const Rgb seen = PixelAt(*frame, c.x, c.y);
      const Rgb want = c.quadrant < 0 ? Rgb{0, 0, 0} : testing::kQuadrantColours[c.quadrant];
      for (int channel = 0; channel < 3; ++channel) {
        EXPECT_NEAR(seen[channel], want[channel], 24) << what << ": " << seen << " at " << c.x << "," << c.y;
      }
    }
  };

  ASSERT_EQ(PushFrame(0, quadrants), S_OK);
  // Each point lies one pixel in from a corner of the 64x48 frame, where a flipped or shifted
  // picture shows the wrong quadrant.
  expectCorners({{1, 1, 0}, {kWidth - 2, 1, 1}, {1, kHeight - 2, 2}, {kWidth - 2, kHeight - 2, 3}}, "own size");

  // 128x96 at (-32, -24) in a 100x60 window: the quadrants meet at (32, 24), the picture ends at x 96.
  ASSERT_EQ(renderer->SetWindowPosition(0, 0, 100, 60), S_OK);
  // The centre falls at -32 + 64 = 32 across and -24 + 48 = 24 down. The right edge is at -32 +
  // 128 = 96, inside the window, while the bottom at 72 is past its 60 rows.
  ASSERT_EQ(renderer->SetDestinationPosition(-32, -24, 2 * kWidth, 2 * kHeight), S_OK);
  ASSERT_EQ(PushFrame(1, quadrants), S_OK);
  // Points near the centre keep about four pixels away from the dividing lines at 32 and 24, so
  // blending by the scaler does not reach them. The last two lie right of column 95, where the
  // picture ends.
  expectCorners({{1, 1, 0},
                 {28, 20, 0},
                 {36, 1, 1},
                 {92, 20, 1},
                 {1, 28, 2},
                 {28, 58, 2},
                 {36, 28, 3},
                 {92, 58, 3},
                 {97, 1, -1},
                 {99, 59, -1}},
                "scaled and cut");
  EXPECT_EQ(Drawn(), 2);
}

// The case name becomes part of the test name, so each has to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(, RendererFormats,
                         ::testing::Values(FormatCase{"Yuy2", Yuy2Type, Yuy2Quadrants},
                                           FormatCase{"I420", I420Type, I420Quadrants},
                                           FormatCase{"Rgb24", Rgb24Type, BottomUpRgbQuadrants}),
                         [](const auto& info) { return std::string(info.param.name); });

// Nothing draws for the headless view, so nothing is composed for it; the counts are as ever.
TEST_F(VideoRendererTest, ForAViewThatNeverDrawsFramesAreCountedButNoneIsComposed) {
  // Replaces the drawing view from the fixture before the renderer's window is made and before any
  // frame flows.
  ui::SetViewForTesting(std::make_unique<ui::HeadlessView>());
  ConnectYuy2();
  ASSERT_EQ(renderer->put_Owner(reinterpret_cast<OAHWND>(owner)), S_OK);
  ASSERT_EQ(control->Run(), S_OK);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(PushFrame(i), S_OK);
  ASSERT_EQ(source->Push(RedYuy2(), -kAhead, -kAhead + kFrame), S_OK);  // long past: late
  // 100 bytes, where a 64x48 YUY2 picture takes 64 * 48 * 2 = 6144. The push still succeeds: the
  // loss shows in the dropped count and not as an error to the source.
  ASSERT_EQ(PushFrame(5, Bytes(100, 0x10)), S_OK);                      // no whole picture
  // Null even though three frames count as drawn: the count does not depend on a frame having been
  // composed.
  EXPECT_EQ(ui::LastPresentedFrame(VideoWindow()), nullptr);
  EXPECT_EQ(Drawn(), 3);
  EXPECT_EQ(Dropped(), 2) << "the late one and the short one";
  int rate = 0;
  ASSERT_EQ(renderer->get_AvgFrameRate(&rate), S_OK);
  EXPECT_GT(rate, 0);
}

TEST_F(VideoRendererTest, CountsDrawnLateAndUnconvertibleFramesAndMeasuresTheRate) {
  ConnectYuy2();
  ASSERT_EQ(renderer->put_Owner(reinterpret_cast<OAHWND>(owner)), S_OK);
  // The refused frame must not be counted either, as the count of exactly five below confirms.
  ASSERT_LT(PushFrame(0), 0) << "nothing flows while stopped";
  ASSERT_EQ(control->Run(), S_OK);
  for (int i = 0; i < 5; ++i) ASSERT_EQ(PushFrame(i), S_OK);
  EXPECT_EQ(Drawn(), 5);
  EXPECT_EQ(Dropped(), 0);
  int rate = 0;
  ASSERT_EQ(renderer->get_AvgFrameRate(&rate), S_OK);
  // Only a positive rate is asked for, because frames are pushed as fast as the test runs and not
  // at their stamped pace.
  EXPECT_GT(rate, 0);

  // Both bad frames are accepted with S_OK, so a source is not stopped by them; they raise the
  // dropped count and leave the drawn count at 5.
  ASSERT_EQ(source->Push(RedYuy2(), -kAhead, -kAhead + kFrame), S_OK);  // long past: drawn late
  ASSERT_EQ(PushFrame(6, Bytes(100, 0x10)), S_OK);                       // too short to be a picture
  EXPECT_EQ(Drawn(), 5);
  EXPECT_EQ(Dropped(), 2);

  // Stopping and running again is what clears the counts; the connection and the owner stay as
  // they were.
  control->Stop();
  ASSERT_EQ(control->Run(), S_OK);
  EXPECT_EQ(Drawn(), 0) << "counts start again with each run";
  EXPECT_EQ(Dropped(), 0);
}

// The owner is left unset, so no child window is made, yet the frame is accepted and counted as
// drawn.
TEST_F(VideoRendererTest, WithoutAnOwnerFramesAreCountedButShownNowhere) {
  ConnectYuy2();
  ASSERT_EQ(control->Run(), S_OK);
  ASSERT_EQ(PushFrame(0), S_OK);
  EXPECT_EQ(Drawn(), 1);
  EXPECT_EQ(VideoWindow(), nullptr);
}

TEST_F(VideoRendererTest, IntelligentConnectBringsInTheColourConverterForMjpg) {
  // Lets the graph create the converter by its class id. It has to be in place before
  // graph->Connect and lasts until the end of the test.
  com::ScopedClassOverride converterClass(CLSID_Colour, CreateColorConverter);
  const MediaType yuy2 = testing::VideoType(MEDIASUBTYPE_YUY2, kWidth, kHeight, kFrame);
  AM_MEDIA_TYPE mjpg = yuy2.Get();
  // The rest of the type stays that of the YUY2 picture, so size and frame time are still there
  // for the converter to work from.
  mjpg.subtype = MEDIASUBTYPE_MJPG;
  MediaType mjpgType;
  ASSERT_EQ(mjpgType.Set(mjpg), S_OK);
  source = MakeFilter<testing::PushSource>(mjpgType);
  Add(source.Get(), u"Source");
  // Calls the graph's Connect, which may add filters, because the renderer refuses MJPG when it is
  // offered directly.
  ASSERT_EQ(graph->Connect(source->OutputPin(), PinOf(renderer.Get(), u"Input").Get()), S_OK);
  ComPtr<IBaseFilter> converter;
  // Finding the filter by name shows that the graph added it; the class id below shows that it is
  // the expected one.
  ASSERT_EQ(graph->FindFilterByName(u"Color Converter", converter.Put()), S_OK);
  CLSID clsid{};
  converter->GetClassID(&clsid);
  EXPECT_EQ(clsid, CLSID_Colour);

  ASSERT_EQ(renderer->put_Owner(reinterpret_cast<OAHWND>(owner)), S_OK);
  ASSERT_EQ(control->Run(), S_OK);
  // A real JPEG of plain green at level 200, so this one push exercises decoding, conversion and
  // composing together.
  const Bytes jpeg = testing::JpegOf(testing::SolidRgb(kWidth, kHeight, {0, 200, 0}), kWidth, kHeight, TJSAMP_420);
  ASSERT_EQ(source->Push(jpeg, kAhead, kAhead + kFrame), S_OK);
  const auto frame = ui::LastPresentedFrame(VideoWindow());
  ASSERT_TRUE(frame);
  const Rgb centre = PixelAt(*frame, kWidth / 2, kHeight / 2);
  // The bounds leave room around 0, 200, 0 for JPEG loss and for the conversion to YUV and back.
  EXPECT_TRUE(centre.g > 185 && centre.r < 20 && centre.b < 20) << centre;
}

TEST_F(VideoRendererTest, ModeKeepsWhatWasSet) {
  // A start value that is no valid answer here, so a getter that writes nothing is noticed.
  DWORD mode = 99;
  ASSERT_EQ(renderer->GetMode(&mode), S_OK);
  EXPECT_EQ(mode, 1u) << "the window path at first";
  // Ends on 0, which differs from the starting mode of 1, so the last check can tell a kept value
  // from a reset to the default.
  for (DWORD wanted : {0u, 1u, 0u}) {
    ASSERT_EQ(renderer->SetMode(wanted), S_OK);
    ASSERT_EQ(renderer->GetMode(&mode), S_OK);
    EXPECT_EQ(mode, wanted);
  }
  // A refused value must leave the mode as it was, not merely return an error.
  EXPECT_EQ(renderer->SetMode(5), E_INVALIDARG);
  ASSERT_EQ(renderer->GetMode(&mode), S_OK);
  EXPECT_EQ(mode, 0u);
}

TEST_F(VideoRendererTest, AnswersItsInterfacesThroughTheFilter) {
  ComPtr<IBaseFilter> filter;
  // Made through the public creation function and held as IBaseFilter, as an application would;
  // the fixture's renderer plays no part in this test.
  ASSERT_EQ(CreateVideoRenderer(IID_IBaseFilter, filter.PutVoid()), S_OK);
  // The query goes through the filter pointer, so all four interfaces have to be reachable from
  // the filter itself, without a connection or an owner.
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
