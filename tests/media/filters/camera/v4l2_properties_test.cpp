// IAMVideoProcAmp and IAMCameraControl on a V4L2 camera: each property is the camera's control
// (its range, its automatic mode), a property the camera has no control for is unsupported (the
// dialog's row is then disabled), and values set land in the camera itself.
#include <gtest/gtest.h>

#include <linux/videodev2.h>

#include <ostream>

#include "tests/media/filters/camera/v4l2_graph_fixture.h"

namespace ombrix::media::camera {
namespace {

using namespace ombrix::media::camera::testing;

// Capability bits as the two interfaces report them: 1 for automatic and 2 for manual, so 3 is
// both. The values are the same in either interface, so one pair of constants serves both.
constexpr LONG kManual = 2;
constexpr LONG kAutoAndManual = 3;

// One property and what GetRange must say of it. When `result` is a failure the numbers are not
// looked at, and the rows leave them zero.
struct RangeCase {
  const char* name;
  PropertySet set;
  LONG property;
  HRESULT result;
  LONG min, max, step, defaultValue, caps;
};

std::ostream& operator<<(std::ostream& out, const RangeCase& c) { return out << c.name; }

// The webcam's controls (usb_webcam.txt) seen through the two interfaces.
const RangeCase kWebcamRanges[] = {
    {"Brightness", PropertySet::VideoProcAmp, VideoProcAmp_Brightness, S_OK, 0, 255, 1, 128, kManual},
    {"Hue", PropertySet::VideoProcAmp, VideoProcAmp_Hue, S_OK, -180, 180, 1, 0, kManual},
    {"WhiteBalance", PropertySet::VideoProcAmp, VideoProcAmp_WhiteBalance, S_OK, 2800, 6500, 10, 4600, kAutoAndManual},
    {"Gain", PropertySet::VideoProcAmp, VideoProcAmp_Gain, S_OK, 0, 255, 1, 0, kManual},
    {"ColorEnable", PropertySet::VideoProcAmp, VideoProcAmp_ColorEnable, E_PROP_ID_UNSUPPORTED, 0, 0, 0, 0, 0},
    {"Pan", PropertySet::CameraControl, CameraControl_Pan, S_OK, -10, 10, 1, 0, kManual},
    {"Focus", PropertySet::CameraControl, CameraControl_Focus, S_OK, 0, 250, 5, 0, kAutoAndManual},
    {"Zoom", PropertySet::CameraControl, CameraControl_Zoom, S_OK, 100, 500, 1, 100, kManual},
    {"Iris", PropertySet::CameraControl, CameraControl_Iris, E_PROP_ID_UNSUPPORTED, 0, 0, 0, 0, 0},
    {"Roll", PropertySet::CameraControl, CameraControl_Roll, E_PROP_ID_UNSUPPORTED, 0, 0, 0, 0, 0},
    {"Flash", PropertySet::CameraControl, CameraControl_Flash, E_PROP_ID_UNSUPPORTED, 0, 0, 0, 0, 0},
};

class V4l2Properties : public V4l2GraphTest {
 protected:
  // The filter is loaded but its pins are not connected and the graph does not run; the properties
  // must work in that state already.
  void SetUp() override { Open({ExampleCamera(kWebcamFile)}); }

  // The set has to come with the property because both interfaces number theirs from 0: brightness
  // in one and pan in the other are the same number.
  HRESULT GetRange(PropertySet set, LONG property, LONG* min, LONG* max, LONG* step, LONG* def, LONG* caps) {
    if (set == PropertySet::VideoProcAmp)
      return Query<IAMVideoProcAmp>(camera.Get(), IID_IAMVideoProcAmp)->GetRange(property, min, max, step, def, caps);
    return Query<IAMCameraControl>(camera.Get(), IID_IAMCameraControl)->GetRange(property, min, max, step, def, caps);
  }
};

class V4l2PropertyRanges : public V4l2Properties, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(V4l2PropertyRanges, AreTheCamerasControls) {
  const RangeCase& c = GetParam();
  // No row expects -1 anywhere, so an output that GetRange leaves unwritten shows up as a
  // mismatch.
  LONG min = -1, max = -1, step = -1, def = -1, caps = -1;
  ASSERT_EQ(c.result, GetRange(c.set, c.property, &min, &max, &step, &def, &caps));
  // For an unsupported property the result is the whole test.
  if (FAILED(c.result)) return;
  EXPECT_EQ(min, c.min);
  EXPECT_EQ(max, c.max);
  EXPECT_EQ(step, c.step);
  EXPECT_EQ(def, c.defaultValue);
  EXPECT_EQ(caps, c.caps);
}

INSTANTIATE_TEST_SUITE_P(Webcam, V4l2PropertyRanges, ::testing::ValuesIn(kWebcamRanges),
                         [](const ::testing::TestParamInfo<RangeCase>& info) { return info.param.name; });

// Sets values through the filter and reads them back with CameraControl, which asks the fake
// device through a file of its own. A value merely remembered by the filter would not pass.
TEST_F(V4l2Properties, ValuesSetLandInTheCamera) {
  auto procAmp = Query<IAMVideoProcAmp>(camera.Get(), IID_IAMVideoProcAmp);
  ASSERT_EQ(S_OK, procAmp->Set(VideoProcAmp_Brightness, 200, VideoProcAmp_Flags_Manual));
  EXPECT_EQ(CameraControl(V4L2_CID_BRIGHTNESS), 200);
  // One call has to change two controls: the automatic mode goes off and the temperature is
  // written.
  ASSERT_EQ(S_OK, procAmp->Set(VideoProcAmp_WhiteBalance, 5000, VideoProcAmp_Flags_Manual));
  EXPECT_EQ(CameraControl(V4L2_CID_AUTO_WHITE_BALANCE), 0) << "manual switches the automatic mode off";
  EXPECT_EQ(CameraControl(V4L2_CID_WHITE_BALANCE_TEMPERATURE), 5000);
  ASSERT_EQ(S_OK, Query<IAMCameraControl>(camera.Get(), IID_IAMCameraControl)
                      ->Set(CameraControl_Pan, -3, CameraControl_Flags_Manual));
  // The interface counts pan in degrees and V4L2 in arc seconds, 3600 to the degree, so -3 must
  // arrive as -10800.
  EXPECT_EQ(CameraControl(V4L2_CID_PAN_ABSOLUTE), -3 * 3600);
  // 256 is one past the control's maximum of 255. It must be refused, not clamped to 255, and the
  // 200 set earlier must still stand.
  EXPECT_EQ(E_INVALIDARG, procAmp->Set(VideoProcAmp_Brightness, 256, VideoProcAmp_Flags_Manual));
  EXPECT_EQ(CameraControl(V4L2_CID_BRIGHTNESS), 200) << "a refused value changes nothing";
}

// The values live in the camera: what one filter set, a filter loaded later for the same camera
// reads, and what was set before Load is not the camera's.
TEST_F(V4l2Properties, AreTheCamerasWhicheverFilterAsks) {
  // 40 differs from the gain's default of 0, so reading 40 through the other filter shows that it
  // came from the camera.
  ASSERT_EQ(S_OK, Query<IAMVideoProcAmp>(camera.Get(), IID_IAMVideoProcAmp)
                      ->Set(VideoProcAmp_Gain, 40, VideoProcAmp_Flags_Manual));
  ComPtr<IBaseFilter> other = NewCamera();
  // Fetched before Load and used after it: the same interface pointer first answers for the
  // detached filter and then for the camera.
  auto otherProcAmp = Query<IAMVideoProcAmp>(other.Get(), IID_IAMVideoProcAmp);
  ASSERT_EQ(S_OK, otherProcAmp->Set(VideoProcAmp_Brightness, 10, VideoProcAmp_Flags_Manual));  // detached
  // The first filter still has this camera loaded, so two filters are bound to one node at the
  // same time.
  ASSERT_EQ(S_OK, LoadCamera(other.Get(), V4l2CameraRig::NameOf(Node())));
  LONG value = -1, flags = -1;
  ASSERT_EQ(S_OK, otherProcAmp->Get(VideoProcAmp_Gain, &value, &flags));
  EXPECT_EQ(value, 40);
  EXPECT_EQ(flags, VideoProcAmp_Flags_Manual);
  ASSERT_EQ(S_OK, otherProcAmp->Get(VideoProcAmp_Brightness, &value, &flags));
  // 128 is the control's default, and nothing in this test set brightness on the camera. The 10
  // given to the detached filter must neither be written to the camera by Load nor hide the
  // camera's value.
  EXPECT_EQ(value, 128) << "the camera's value, not the one set before Load";
}

}  // namespace
}  // namespace ombrix::media::camera
