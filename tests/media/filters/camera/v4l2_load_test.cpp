// A V4L2 camera behind the capture filter at Load: which names bind it (and what a node that
// cannot be used says), the pins it then has, and the capabilities those pins offer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "media/base/property_set.h"
#include "media/base/stream_control.h"
#include "platform/kernel/debug_output.h"
#include "platform/win/wstring.h"
#include "tests/media/filters/camera/v4l2_graph_fixture.h"

namespace ombrix::media::camera {
namespace {

using namespace ombrix::media::camera::testing;

// Every refused node gives this same result, whether it carries only metadata, may not be opened
// or streams no usable format, so the debug line is what tells the refusals apart.
constexpr HRESULT kNoSuchCamera = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);

// Asks for one pin at a time and stops at the first answer that is not S_OK. A filter with no pins
// must still hand out an enumerator, or the check here fails.
std::size_t PinCount(IBaseFilter* filter) {
  ComPtr<IEnumPins> pins;
  EXPECT_EQ(S_OK, filter->EnumPins(pins.Put()));
  std::size_t count = 0;
  for (ComPtr<IPin> pin; pins->Next(1, pin.Put(), nullptr) == S_OK;) ++count;
  return count;
}

// /dev/video0 the webcam (its metadata node /dev/video1), /dev/video2 the MJPG camera,
// /dev/video3 one the user may not open, /dev/video4 one that streams H.264 only.
std::vector<v4l2::fake::CameraDescription> EveryKindOfNode() {
  // The order fixes the node numbers that the LoadCase rows name. The webcam takes two, so the
  // second description becomes /dev/video2; a camera put in ahead of another shifts the paths
  // after it.
  return {ExampleCamera(kWebcamFile), ExampleCamera(kMjpgCameraFile), DescribedCamera(kLockedCamera),
          DescribedCamera(kH264Camera)};
}

// One node and what Load makes of it. A null `line` is a claim too: that Load writes nothing at
// all.
struct LoadCase {
  const char* node;  // "" for the synthetic camera
  HRESULT result;
  const char* line;  // the one debug line Load writes, or null for none
};

std::ostream& operator<<(std::ostream& out, const LoadCase& c) { return out << (*c.node ? c.node : "synthetic"); }

class V4l2Load : public ::testing::TestWithParam<LoadCase> {};

// Looks the node up in the device table, loads a fresh filter by the name found there, then checks
// the result, the pins and the whole debug output.
TEST_P(V4l2Load, BindsACameraNodeOrSaysWhyNot) {
  const LoadCase& c = GetParam();
  V4l2CameraRig rig(EveryKindOfNode());
  // An empty node finds the synthetic camera, whose table entry has an empty host path.
  const std::u16string name = V4l2CameraRig::NameOf(c.node);
  // Holds for the unusable nodes too, since the rig's node source reports each path as a camera
  // without opening it. Refusing them is thus seen to happen in Load, not in the table.
  ASSERT_FALSE(name.empty()) << "the table lists " << c.node;
  // Made after the rig and the name lookup, so that what building the table may write is not
  // compared with Load's own line.
  ombrix::kernel::testing::DebugOutputCapture debug;
  ComPtr<IBaseFilter> camera = NewCamera();
  EXPECT_EQ(c.result, LoadCamera(camera.Get(), name));
  // A failed Load leaves the filter without pins; there is no half-bound state with some of the
  // three.
  EXPECT_EQ(PinCount(camera.Get()), SUCCEEDED(c.result) ? 3u : 0u);
  std::vector<std::u16string> expected;
  if (c.line) expected.push_back(Utf8ToWide(c.line));
  // Compares the complete list, so a second line or an unexpected one fails as surely as a missing
  // one.
  EXPECT_EQ(debug.Texts(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Nodes, V4l2Load,
    ::testing::Values(LoadCase{"/dev/video0", S_OK, nullptr}, LoadCase{"/dev/video2", S_OK, nullptr},
                      LoadCase{"", S_OK, nullptr},
                      LoadCase{"/dev/video1", kNoSuchCamera, "VideoCapture: /dev/video1: metadata only\r\n"},
                      LoadCase{"/dev/video3", kNoSuchCamera, "VideoCapture: /dev/video3: permission denied (is the user in the video group?)\r\n"},
                      LoadCase{"/dev/video4", kNoSuchCamera,
                               "VideoCapture: /dev/video4: no format this program can stream (H264 (H.264): "
                               "unsupported)\r\n"}),
    [](const ::testing::TestParamInfo<LoadCase>& info) {
      // GoogleTest allows only letters, digits and underscores in a parameter's name, so the
      // directory goes: "/dev/video3" becomes "video3".
      std::string node = *info.param.node ? info.param.node + std::strlen("/dev/") : "synthetic";
      return node;
    });

TEST(V4l2LoadOnce, AFilterBindsOneCameraForItsLife) {
  V4l2CameraRig rig({ExampleCamera(kWebcamFile)});
  ComPtr<IBaseFilter> camera = NewCamera();
  ASSERT_EQ(S_OK, LoadCamera(camera.Get(), V4l2CameraRig::NameOf("/dev/video0")));
  // The synthetic camera loads with S_OK into a fresh filter (the "" row above), so the refusal
  // here comes from the earlier binding and not from the name.
  EXPECT_EQ(E_UNEXPECTED, LoadCamera(camera.Get(), V4l2CameraRig::SyntheticName()));
  // The refused second Load must leave the first camera's pins in place.
  EXPECT_EQ(PinCount(camera.Get()), 3u);
}

using V4l2Pins = V4l2GraphTest;

// The count together with the lookups by name shows that the filter has these three pins and no
// others.
TEST_F(V4l2Pins, AreTheNullCamerasPinsWithTheirCategoriesAndInterfaces) {
  Open({ExampleCamera(kWebcamFile)});
  struct Expected {
    const char16_t* name;
    const GUID* category;
    bool streamControl;
  };
  const Expected expected[] = {{u"Preview", &PIN_CATEGORY_PREVIEW, true},
                               {u"Capture", &PIN_CATEGORY_CAPTURE, true},
                               {u"Still", &PIN_CATEGORY_STILL, false}};
  ASSERT_EQ(PinCount(camera.Get()), 3u);
  for (const Expected& e : expected) {
    ComPtr<IPin> pin = PinNamed(camera.Get(), e.name);
    ASSERT_TRUE(pin);
    PIN_INFO info{};
    ASSERT_EQ(S_OK, pin->QueryPinInfo(&info));
    ComPtr<IBaseFilter> owner;
    // QueryPinInfo hands back the filter with a reference added for the caller. Attach takes that
    // reference over without adding another, so it is released at the end of each round.
    owner.Attach(info.pFilter);
    EXPECT_EQ(owner.Get(), camera.Get());
    EXPECT_EQ(info.dir, PINDIR_OUTPUT);
    GUID category{};
    DWORD returned = 0;
    ASSERT_EQ(S_OK, Query<IKsPropertySet>(pin.Get(), IID_IKsPropertySet)
                        ->Get(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, nullptr, 0, &category, sizeof(category),
                              &returned));
    EXPECT_EQ(category, *e.category);
    EXPECT_TRUE(ConfigOf(pin.Get()));
    // Checked in both directions: the still pin must refuse the interface, not merely go untested.
    EXPECT_EQ(static_cast<bool>(Query<IAMStreamControl>(pin.Get(), IID_IAMStreamControl)), e.streamControl);
  }
}

// The exact interval stands beside the label because the label rounds: 333333 becomes 33 ms and
// then 30 fps, as would 330000. The stream operator lets a failed comparison print readable
// entries.
struct Listed {
  std::string label;
  LONGLONG interval;
  friend bool operator==(const Listed&, const Listed&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Listed& l) { return out << l.label << " (" << l.interval << ")"; }
};

// Every capability of the pin, checked to be a YUY2 type of fixed-size samples or an MJPG type of
// samples up to the driver's largest frame (the fake says max(2 * width * height, 16384)), whose
// caps structure says the same.
std::vector<Listed> ListOf(IAMStreamConfig* config) {
  // Checks each capability while collecting it. The result keeps the pin's order, so comparing two
  // lists compares the order as well.
  int count = 0, size = 0;
  EXPECT_EQ(S_OK, config->GetNumberOfCapabilities(&count, &size));
  // The buffer handed to GetStreamCaps below has this size, so a larger answer would mean it is
  // too small.
  EXPECT_EQ(size, static_cast<int>(sizeof(VIDEO_STREAM_CONFIG_CAPS)));
  std::vector<Listed> list;
  for (int i = 0; i < count; ++i) {
    AM_MEDIA_TYPE* raw = nullptr;
    BYTE buffer[sizeof(VIDEO_STREAM_CONFIG_CAPS)];
    EXPECT_EQ(S_OK, config->GetStreamCaps(i, &raw, buffer));
    // EXPECT_EQ does not leave the function, so a failed call has to be stopped here before the
    // null type is read.
    if (!raw) break;
    MediaTypeRecord mt(raw);
    const auto* video = reinterpret_cast<const VIDEOINFOHEADER*>(mt->pbFormat);
    const BITMAPINFOHEADER& bitmap = video->bmiHeader;
    // YUY2 takes two bytes a pixel, so 640x480 gives 614400. For MJPG the same product is only one
    // side of the maximum below.
    const ULONG rawBytes = static_cast<ULONG>(2 * bitmap.biWidth * bitmap.biHeight);
    if (mt->subtype == MEDIASUBTYPE_MJPG) {
      EXPECT_EQ(bitmap.biCompression, 0x47504A4Du) << "MJPG";
      // For 64x48 the product is 6144, so the floor of 16384 is expected; for 640x480 the product
      // wins with 614400.
      EXPECT_EQ(bitmap.biSizeImage, std::max(rawBytes, 16384u));
      EXPECT_FALSE(mt->bFixedSizeSamples);
    } else {
      EXPECT_EQ(mt->subtype, MEDIASUBTYPE_YUY2);
      EXPECT_EQ(bitmap.biCompression, 0x32595559u) << "YUY2";
      EXPECT_EQ(bitmap.biSizeImage, rawBytes);
      EXPECT_TRUE(mt->bFixedSizeSamples);
    }
    EXPECT_EQ(mt->lSampleSize, bitmap.biSizeImage);
    VIDEO_STREAM_CONFIG_CAPS caps;
    // Copied out because a plain byte array need not be aligned for the structure.
    std::memcpy(&caps, buffer, sizeof(caps));
    EXPECT_EQ(caps.guid, FORMAT_VideoInfo);
    EXPECT_EQ(caps.MaxOutputSize.cx, video->bmiHeader.biWidth);
    EXPECT_EQ(caps.MaxOutputSize.cy, video->bmiHeader.biHeight);
    EXPECT_EQ(caps.MinFrameInterval, video->AvgTimePerFrame);
    list.push_back({LabelOf(*mt), video->AvgTimePerFrame});
  }
  return list;
}

// Frame intervals in units of 100 ns, named by their rate and rounded to the nearest: 10000000 /
// 15 gives 666667.
constexpr LONGLONG k30 = 333333, k15 = 666667, k10 = 1000000, k5 = 2000000;

struct FrameSize {
  int width;
  int height;
};

// In the order the pin must list them: by falling width, and by falling height within one width.
constexpr FrameSize kStepwiseSizes[] = {{1920, 1080}, {1280, 960}, {1280, 720}, {1184, 656}, {1024, 576}, {960, 720},
                                        {960, 544},   {864, 480},  {800, 600},  {800, 448},  {752, 416},  {640, 480},
                                        {640, 360},   {544, 288},  {432, 240},  {352, 288},  {320, 240}};

// Sizes are the outer loop and intervals the inner one, so all rates of a size stand together, as
// the pin is expected to list them. The 17 stepwise sizes at three rates make 51 entries.
std::vector<Listed> EverySizeAt(std::span<const FrameSize> sizes, std::vector<LONGLONG> intervals) {
  std::vector<Listed> list;
  for (const FrameSize& size : sizes) {
    for (LONGLONG interval : intervals) {
      // Must round just as LabelOf does, to whole milliseconds first: 666667 gives 66 ms and then
      // 15. An interval under 10000 would divide by zero.
      const std::string fps = std::to_string(1000 / (interval / 10000));
      list.push_back({std::to_string(size.width) + "x" + std::to_string(size.height) + " MJPG @ " + fps + " fps", interval});
    }
  }
  return list;
}

constexpr char kTinyMjpgCamera[] = "card Tiny\nformat MJPG\nsize 64x48 interval 1/30\n";

// What one camera's pins must offer. `still` holds one entry for each format and size, at the
// first interval `streaming` has for it: 30 fps for most webcam sizes, but 10 fps for 1280x720
// YUY2.
struct CapsCase {
  const char* file;  // an example camera, or null for kTinyMjpgCamera
  std::vector<Listed> streaming;
  std::vector<Listed> still;
};

std::ostream& operator<<(std::ostream& out, const CapsCase& c) { return out << (c.file ? c.file : "tiny camera"); }

std::string CapsCaseName(const ::testing::TestParamInfo<CapsCase>& info) {
  // Matched to the cases by position, so the names must follow the order of the Values list below,
  // and a new case needs its name at the same index.
  static const char* const kNames[] = {"Webcam", "TinyMjpgCamera", "MjpgCamera"};
  return kNames[info.index];
}

class V4l2Capabilities : public V4l2GraphTest, public ::testing::WithParamInterface<CapsCase> {};

// Every mode is its own capability in the camera's format, in the camera's order, so the first is
// the camera's first mode; the still pin has one per format and size.
TEST_P(V4l2Capabilities, AreTheCamerasModesInItsOrderInItsFormats) {
  const CapsCase& c = GetParam();
  Open({c.file ? ExampleCamera(c.file) : DescribedCamera(kTinyMjpgCamera)});
  // Preview and capture are compared with the same list: neither may offer a mode the other lacks.
  EXPECT_EQ(ListOf(ConfigOf(PreviewPin().Get()).Get()), c.streaming);
  EXPECT_EQ(ListOf(ConfigOf(CapturePin().Get()).Get()), c.streaming);
  EXPECT_EQ(ListOf(ConfigOf(StillPin().Get()).Get()), c.still);
}

INSTANTIATE_TEST_SUITE_P(
    Cameras, V4l2Capabilities,
    ::testing::Values(
        CapsCase{kWebcamFile,
                 {{"640x480 YUY2 @ 30 fps", k30},
                  {"640x480 YUY2 @ 15 fps", k15},
                  {"320x240 YUY2 @ 30 fps", k30},
                  {"320x240 YUY2 @ 15 fps", k15},
                  {"1280x720 YUY2 @ 10 fps", k10},
                  {"640x480 MJPG @ 30 fps", k30},
                  {"640x480 MJPG @ 15 fps", k15},
                  {"800x600 MJPG @ 30 fps", k30},
                  {"800x600 MJPG @ 15 fps", k15},
                  {"1280x720 MJPG @ 30 fps", k30},
                  {"1280x720 MJPG @ 15 fps", k15},
                  {"1920x1080 MJPG @ 30 fps", k30},
                  {"1920x1080 MJPG @ 15 fps", k15}},
                 {{"640x480 YUY2 @ 30 fps", k30},
                  {"320x240 YUY2 @ 30 fps", k30},
                  {"1280x720 YUY2 @ 10 fps", k10},
                  {"640x480 MJPG @ 30 fps", k30},
                  {"800x600 MJPG @ 30 fps", k30},
                  {"1280x720 MJPG @ 30 fps", k30},
                  {"1920x1080 MJPG @ 30 fps", k30}}},
        // A small MJPG size: its largest frame is the driver's figure, not one worked out here.
        CapsCase{nullptr, {{"64x48 MJPG @ 30 fps", k30}}, {{"64x48 MJPG @ 30 fps", k30}}},
        // A stepwise range: its largest size, then the common sizes on its steps; each at the
        // three rates it lists.
        CapsCase{kMjpgCameraFile, EverySizeAt(kStepwiseSizes, {k30, k15, k5}), EverySizeAt(kStepwiseSizes, {k30})}),
    CapsCaseName);

}  // namespace
}  // namespace ombrix::media::camera
