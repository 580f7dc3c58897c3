/*
 * Checks how camera controls appear as DirectShow-style properties, using fake cameras described
 * by text listings. Requests go through CameraControls in property units such as degrees and log2
 * seconds, and the raw control values are read back through a separate handle to prove the
 * conversion. The range table drives three parameterised tests: the reported range, refusal by a
 * camera without controls, and set-and-read-back. Further tests cover switching between manual and
 * automatic, refused requests that must leave the camera unchanged, and device errors turned into
 * HRESULTs.
 */
#include "media/filters/camera/v4l2/camera_controls.h"

#include <gtest/gtest.h>

#include <ostream>

#include "fake_cameras.h"
#include "media/base/camera.h"
#include "media/base/property_set.h"
#include "media/filters/camera/v4l2/device_errors.h"
#include "media/filters/camera/v4l2/v4l2_camera.h"

namespace ombrix::media::v4l2 {
namespace {

using testing::MakeFakeCameras;

// Typed as LONG so that make_pair with a LONG value gives the same pair type as the fixture's Get.
constexpr LONG kAuto = CameraControl_Flags_Auto;
constexpr LONG kManual = CameraControl_Flags_Manual;
constexpr auto kProcAmp = PropertySet::VideoProcAmp;
constexpr auto kCamera = PropertySet::CameraControl;

// A UVC webcam's listing, with the quirks real ones have: defaults outside the range (iris,
// focus), a step that does not divide the range (white balance), a menu with holes.
constexpr char kControlCamera[] = R"(
format YUYV
size 320x240 interval 1/30
control brightness int 0 255 1 128
control contrast int 0 100 1 50
control hue int -180 180 1 0
control hue_auto bool 0
control saturation int 0 100 1 64
control sharpness int 0 6 1 3
control gamma int 100 500 1 300
control white_balance_temperature_auto bool 1
control white_balance_temperature int 2800 6500 100 4600
control backlight_compensation int 0 2 1 1
control gain int 0 255 1 0
control pan_absolute int -36000 36000 3600 0 value 7200
control tilt_absolute int -36000 36000 3600 0
control zoom_absolute int 100 500 1 100
control exposure_auto menu 0 3 3 items 1:Manual Mode, 3:Aperture Priority Mode
control exposure_absolute int 3 2047 1 250
control iris_absolute int 0 10 1 57343
control focus_auto bool 1
control focus_absolute int 0 250 5 8189 value 50
)";

// One property and the range expected for it, in the property's units rather than the camera's.
struct RangeCase {
  const char* name;
  PropertySet set;
  LONG index;
  LONG min, max, step, defaultValue, caps;
};

// Makes gtest print the case's name instead of its raw bytes.
void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

// Expected results for kControlCamera. Pan's 36000 arc seconds become 10 degrees. Exposure counts
// 100-us units and is given as log2 seconds: 2^-11 s is 4.9 units and fits the minimum of 3, while
// 2^-12 s is 2.4 and does not; 2^-3 s is 1250 units and fits the maximum of 2047, while 2^-2 s is
// 2500 and does not. The iris default 57343 is clamped to 10 and the focus default 8189 to 250.
// Automatic mode is expected where the listing has a matching automatic control.
const RangeCase kRanges[] = {
    {"Brightness", kProcAmp, VideoProcAmp_Brightness, 0, 255, 1, 128, kManual},
    {"Contrast", kProcAmp, VideoProcAmp_Contrast, 0, 100, 1, 50, kManual},
    {"Hue", kProcAmp, VideoProcAmp_Hue, -180, 180, 1, 0, kAuto | kManual},
    {"Saturation", kProcAmp, VideoProcAmp_Saturation, 0, 100, 1, 64, kManual},
    {"Sharpness", kProcAmp, VideoProcAmp_Sharpness, 0, 6, 1, 3, kManual},
    {"Gamma", kProcAmp, VideoProcAmp_Gamma, 100, 500, 1, 300, kManual},
    {"WhiteBalance", kProcAmp, VideoProcAmp_WhiteBalance, 2800, 6500, 100, 4600, kAuto | kManual},
    {"Backlight", kProcAmp, VideoProcAmp_BacklightCompensation, 0, 2, 1, 1, kManual},
    {"Gain", kProcAmp, VideoProcAmp_Gain, 0, 255, 1, 0, kManual},
    {"PanInDegrees", kCamera, CameraControl_Pan, -10, 10, 1, 0, kManual},
    {"TiltInDegrees", kCamera, CameraControl_Tilt, -10, 10, 1, 0, kManual},
    {"Zoom", kCamera, CameraControl_Zoom, 100, 500, 1, 100, kManual},
    {"ExposureInLog2Seconds", kCamera, CameraControl_Exposure, -11, -3, 1, -5, kAuto | kManual},
    {"IrisDefaultClamped", kCamera, CameraControl_Iris, 0, 10, 1, 10, kManual},
    {"FocusDefaultClamped", kCamera, CameraControl_Focus, 0, 250, 5, 250, kAuto | kManual},
};

class V4l2CameraControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The first listing becomes /dev/video0 and the second, which has no controls, /dev/video1.
    io_ = MakeFakeCameras({kControlCamera, "format YUYV\nsize 320x240 interval 1/30\n"});
    camera_ = V4l2Camera::Open(*io_, "/dev/video0", nullptr);
    bare_ = V4l2Camera::Open(*io_, "/dev/video1", nullptr);
    ASSERT_TRUE(camera_ && bare_);
  }

  CameraControls& Controls() { return camera_->Controls(); }
  // The control's raw value, read through a node of its own.
  std::int32_t Raw(std::uint32_t id) {
    // Reading past CameraControls matters: a wrong factor used in both Set and Get would cancel
    // out in a round trip but shows in the raw value.
    DeviceHandle handle;
    EXPECT_TRUE(OpenNode(*io_, "/dev/video0", &handle).IsCamera());
    v4l2_control control{id, 0};
    EXPECT_EQ(0, handle.Ioctl(VIDIOC_G_CTRL, &control)) << id;
    return control.value;
  }
  std::pair<LONG, LONG> Get(PropertySet set, LONG index) {
    // Preset to a number that no test expects, so an output left unwritten fails the comparison.
    LONG value = -12345, flags = -12345;
    EXPECT_EQ(S_OK, Controls().Get(set, index, &value, &flags));
    return {value, flags};
  }

  // Declared before the cameras and therefore destroyed after them, as they were opened on it.
  std::unique_ptr<testing::FakeDeviceIo> io_;
  std::unique_ptr<V4l2Camera> camera_;
  std::unique_ptr<V4l2Camera> bare_;  // a camera without controls
};

// The fixture already derives from Test, so the parameter comes from WithParamInterface instead of
// TestWithParam.
class V4l2ControlRanges : public V4l2CameraControlsTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(V4l2ControlRanges, ComeFromTheCameraInThePropertysUnits) {
  const RangeCase& c = GetParam();
  LONG min = 0, max = 0, step = 0, defaultValue = 0, caps = 0;
  ASSERT_EQ(S_OK, Controls().GetRange(c.set, c.index, &min, &max, &step, &defaultValue, &caps));
  EXPECT_EQ(c.min, min);
  EXPECT_EQ(c.max, max);
  EXPECT_EQ(c.step, step);
  EXPECT_EQ(c.defaultValue, defaultValue);
  EXPECT_EQ(c.caps, caps);
}

TEST_P(V4l2ControlRanges, AreUnsupportedOnACameraWithoutTheControl) {
  const RangeCase& c = GetParam();
  LONG min, max, step, defaultValue, caps, value, flags;
  EXPECT_EQ(E_PROP_ID_UNSUPPORTED, bare_->Controls().GetRange(c.set, c.index, &min, &max, &step, &defaultValue, &caps));
  EXPECT_EQ(E_PROP_ID_UNSUPPORTED, bare_->Controls().Get(c.set, c.index, &value, &flags));
  // The value is a valid default and the mode is manual, so the missing control is what causes the
  // refusal.
  EXPECT_EQ(E_PROP_ID_UNSUPPORTED, bare_->Controls().Set(c.set, c.index, c.defaultValue, kManual));
}

TEST_P(V4l2ControlRanges, EveryValueOfTheRangeCanBeSetAndReadBack) {
  const RangeCase& c = GetParam();
  // Samples a wide range in roughly sixteen strides and walks a narrow one step by step.
  // Brightness gives 255 / 16 = 15, and focus gives 250 / 16 / 5 = 3 steps, or 15. For sharpness
  // the division gives 0, and without the lower bound of 1 the loop would never advance.
  const LONG stride = c.step * std::max<LONG>(1, (c.max - c.min) / 16 / c.step);  // on the steps
  for (LONG value = c.min; value <= c.max; value += stride) {
    ASSERT_EQ(S_OK, Controls().Set(c.set, c.index, value, kManual)) << value;
    // Manual is expected back even for properties that began as automatic, so Set has to switch
    // the mode as well as the value.
    ASSERT_EQ(std::make_pair(value, kManual), Get(c.set, c.index)) << value;
  }
}

// Test names come from the case names, which must therefore be unique and hold nothing but
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Properties, V4l2ControlRanges, ::testing::ValuesIn(kRanges),
                         [](const auto& info) { return info.param.name; });

TEST_F(V4l2CameraControlsTest, PropertiesWithoutAV4l2ControlAreUnsupported) {
  // Known properties that this camera has no control for, then two indexes that are no property at
  // all; both kinds give the same error.
  const std::pair<PropertySet, LONG> missing[] = {
      {kProcAmp, VideoProcAmp_ColorEnable}, {kCamera, CameraControl_Roll}, {kCamera, CameraControl_Flash},
      {kCamera, 99}, {kProcAmp, -1}};
  for (const auto& [set, index] : missing) {
    LONG a, b, c, d, e;
    EXPECT_EQ(E_PROP_ID_UNSUPPORTED, Controls().GetRange(set, index, &a, &b, &c, &d, &e)) << index;
    EXPECT_EQ(E_PROP_ID_UNSUPPORTED, Controls().Get(set, index, &a, &b)) << index;
    EXPECT_EQ(E_PROP_ID_UNSUPPORTED, Controls().Set(set, index, 0, kManual)) << index;
  }
}

TEST_F(V4l2CameraControlsTest, ReadsTheCamerasValuesAndModes) {
  // The listing sets a current value of 7200 beside a default of 0, so this also shows that Get
  // reads the value and not the default.
  EXPECT_EQ(std::make_pair(LONG{2}, kManual), Get(kCamera, CameraControl_Pan));  // 7200 arc seconds
  // 250 units are 0.025 s, whose log2 is about -5.3, rounded to -5.
  EXPECT_EQ(std::make_pair(LONG{-5}, kAuto), Get(kCamera, CameraControl_Exposure));  // 250 units, aperture priority
  EXPECT_EQ(std::make_pair(LONG{4600}, kAuto), Get(kProcAmp, VideoProcAmp_WhiteBalance));
  EXPECT_EQ(std::make_pair(LONG{50}, kAuto), Get(kCamera, CameraControl_Focus));
  EXPECT_EQ(std::make_pair(LONG{0}, kManual), Get(kProcAmp, VideoProcAmp_Hue));
}

TEST_F(V4l2CameraControlsTest, WritesTheCamerasUnits) {
  // 3 degrees times 3600 arc seconds is 10800.
  ASSERT_EQ(S_OK, Controls().Set(kCamera, CameraControl_Pan, 3, kManual));
  EXPECT_EQ(10800, Raw(V4L2_CID_PAN_ABSOLUTE));
  ASSERT_EQ(S_OK, Controls().Set(kCamera, CameraControl_Tilt, -2, kManual));
  EXPECT_EQ(-7200, Raw(V4L2_CID_TILT_ABSOLUTE));
  ASSERT_EQ(S_OK, Controls().Set(kCamera, CameraControl_Exposure, -5, kManual));
  // 2^-5 s is 312.5 units, rounded up to 313.
  EXPECT_EQ(313, Raw(V4L2_CID_EXPOSURE_ABSOLUTE));  // 1/32 s in 100-us units
  // The camera began in aperture priority, so setting a manual exposure has to change the mode
  // control too.
  EXPECT_EQ(V4L2_EXPOSURE_MANUAL, Raw(V4L2_CID_EXPOSURE_AUTO));
}

TEST_F(V4l2CameraControlsTest, ManualAndAutomaticSwitchTheAutomaticControl) {
  // Names the control that holds the mode and its two raw values. For most it is a 0 or 1 switch,
  // but exposure uses menu entries.
  struct Case {
    PropertySet set;
    LONG index;
    LONG manualValue;
    std::uint32_t autoControl;
    std::int32_t autoOn, autoOff;
  } cases[] = {
      {kProcAmp, VideoProcAmp_WhiteBalance, 5000, V4L2_CID_AUTO_WHITE_BALANCE, 1, 0},
      {kProcAmp, VideoProcAmp_Hue, 10, V4L2_CID_HUE_AUTO, 1, 0},
      {kCamera, CameraControl_Focus, 100, V4L2_CID_FOCUS_AUTO, 1, 0},
      {kCamera, CameraControl_Exposure, -7, V4L2_CID_EXPOSURE_AUTO, V4L2_EXPOSURE_APERTURE_PRIORITY,
       V4L2_EXPOSURE_MANUAL},
  };
  // Manual goes first and automatic second on the same camera, so both directions of the switch
  // are exercised whatever mode the listing began with.
  for (const Case& c : cases) {
    ASSERT_EQ(S_OK, Controls().Set(c.set, c.index, c.manualValue, kManual)) << c.index;
    EXPECT_EQ(c.autoOff, Raw(c.autoControl)) << c.index;
    EXPECT_EQ(std::make_pair(c.manualValue, kManual), Get(c.set, c.index)) << c.index;
    // The 0 lies outside the white balance and exposure ranges and is still accepted: the value is
    // not range-checked when automatic is asked for.
    ASSERT_EQ(S_OK, Controls().Set(c.set, c.index, 0, kAuto)) << c.index;
    EXPECT_EQ(c.autoOn, Raw(c.autoControl)) << c.index;
    // Just the mode is compared, as the value no longer has to be the one set by hand.
    EXPECT_EQ(kAuto, Get(c.set, c.index).second) << c.index;
  }
}

TEST_F(V4l2CameraControlsTest, RefusesBadRequestsAndChangesNothing) {
  EXPECT_EQ(E_INVALIDARG, Controls().Set(kProcAmp, VideoProcAmp_Brightness, 256, kManual));
  EXPECT_EQ(E_INVALIDARG, Controls().Set(kProcAmp, VideoProcAmp_Brightness, -1, kManual));
  EXPECT_EQ(E_INVALIDARG, Controls().Set(kProcAmp, VideoProcAmp_Brightness, 10, kAuto));  // no automatic mode
  // Exactly one mode flag is required: neither flag is refused here, and both together on the next
  // line.
  EXPECT_EQ(E_INVALIDARG, Controls().Set(kProcAmp, VideoProcAmp_Brightness, 10, 0));
  EXPECT_EQ(E_INVALIDARG, Controls().Set(kProcAmp, VideoProcAmp_Brightness, 10, kAuto | kManual));
  EXPECT_EQ(E_INVALIDARG, Controls().Set(kCamera, CameraControl_Exposure, -2, kManual));  // 1/4 s > 204.7 ms
  EXPECT_EQ(128, Raw(V4L2_CID_BRIGHTNESS));
  // The exposure refused above asked for manual mode, so its range has to be checked before the
  // mode control is written.
  EXPECT_EQ(V4L2_EXPOSURE_APERTURE_PRIORITY, Raw(V4L2_CID_EXPOSURE_AUTO));

  LONG value;
  EXPECT_EQ(E_POINTER, Controls().Get(kProcAmp, VideoProcAmp_Brightness, &value, nullptr));
  // The null default is refused although the other outputs are valid.
  EXPECT_EQ(E_POINTER, Controls().GetRange(kProcAmp, VideoProcAmp_Brightness, &value, &value, &value, nullptr, &value));
}

// An attribute word for the fake control's listing line and the HRESULT a Set on that control must
// give.
struct FailureCase {
  const char* name;
  const char* attribute;
  HRESULT expected;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class V4l2FailingSets : public ::testing::TestWithParam<FailureCase> {};

TEST_P(V4l2FailingSets, AreFailedSetsThatLeaveTheCameraWorking) {
  // For the busy case the control line reads "control gain int 0 255 1 64 busy".
  auto io = MakeFakeCameras({std::string("format YUYV\nsize 320x240 interval 1/30\n"
                                         "control gain int 0 255 1 64 ") + GetParam().attribute + "\n"});
  auto camera = V4l2Camera::Open(*io, "/dev/video0", nullptr);
  ASSERT_TRUE(camera);
  EXPECT_EQ(GetParam().expected, camera->Controls().Set(kProcAmp, VideoProcAmp_Gain, 10, kManual));
  LONG value = 0, flags = 0;
  // Reading still works after the failed Set and gives the old 64, so neither the camera object
  // nor the control was disturbed.
  EXPECT_EQ(S_OK, camera->Controls().Get(kProcAmp, VideoProcAmp_Gain, &value, &flags));
  EXPECT_EQ(64, value);
}

// Busy and failing devices map to Win32 error codes, while a read-only control maps to access
// denied.
INSTANTIATE_TEST_SUITE_P(Errors, V4l2FailingSets,
                         ::testing::Values(FailureCase{"Busy", "busy", HRESULT_FROM_WIN32(kErrorBusy)},
                                           FailureCase{"Failing", "failing", HRESULT_FROM_WIN32(kErrorGenFailure)},
                                           FailureCase{"ReadOnly", "read-only", E_ACCESSDENIED}),
                         [](const auto& info) { return info.param.name; });

TEST(V4l2ExposureMenu, FallsBackToFullAutomaticWithoutAperturePriority) {
  // The menu offers entries 0 and 1 but not 3, aperture priority, so automatic has to be requested
  // as entry 0.
  auto io = MakeFakeCameras({"format YUYV\nsize 320x240 interval 1/30\n"
                             "control exposure_auto menu 0 1 1 items 0:Auto Mode, 1:Manual Mode\n"
                             "control exposure_absolute int 1 5000 1 156\n"});
  auto camera = V4l2Camera::Open(*io, "/dev/video0", nullptr);
  ASSERT_TRUE(camera);
  ASSERT_EQ(S_OK, camera->Controls().Set(kCamera, CameraControl_Exposure, 0, kAuto));
  LONG value = 0, flags = 0;
  ASSERT_EQ(S_OK, camera->Controls().Get(kCamera, CameraControl_Exposure, &value, &flags));
  // Entry 0 must be read back as automatic too, not just aperture priority.
  EXPECT_EQ(kAuto, flags);
}

TEST(V4l2UnpluggedControls, SayTheDeviceIsGoneNotThatThePropertyIs) {
  auto io = MakeFakeCameras({"format YUYV\nsize 320x240 interval 1/30\ncontrol brightness int 0 255 1 128\n"});
  auto camera = V4l2Camera::Open(*io, "/dev/video0", nullptr);
  ASSERT_TRUE(camera);
  // Unplugged after opening, so the calls below meet the loss on a camera object that is already
  // in use.
  ASSERT_TRUE(io->Unplug("/dev/video0"));
  LONG value = 0, flags = 0;
  // Kept apart from E_PROP_ID_UNSUPPORTED, so a caller can tell a lost camera from a missing
  // property.
  EXPECT_EQ(HRESULT_FROM_WIN32(kErrorDeviceNotConnected),
            camera->Controls().Get(kProcAmp, VideoProcAmp_Brightness, &value, &flags));
  EXPECT_EQ(HRESULT_FROM_WIN32(kErrorDeviceNotConnected),
            camera->Controls().Set(kProcAmp, VideoProcAmp_Brightness, 1, kManual));
}

}  // namespace
}  // namespace ombrix::media::v4l2
