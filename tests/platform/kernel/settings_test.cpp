/*
 * Checks how raw OMBRIX_ strings become typed settings, and how the caller's trust level and file
 * paths follow from them. The parsing tests hand strings straight to the Read functions, whose
 * result pairs a value with a warning; rejected text yields the default value and a non-empty
 * warning. The caller-trust and host-path tests go through the environment instead, with EnvGuard
 * holding a variable for the length of a test. That state belongs to the whole process, so those
 * tests must not overlap on threads.
 */
#include <gtest/gtest.h>

#include "platform/kernel/kernel.h"
#include "tests/platform/kernel/test_support.h"

using ombrix::kernel::test::EnvGuard;
using ombrix::settings::CameraSource;
using ombrix::settings::CameraSources;
using ombrix::settings::DisplayMode;

namespace {

// Matching is exact: case, stray commas, spaces and control characters all count. One bad entry
// discards the whole list, so "null,null,usb" gives the default pair and not the two entries that
// parsed.
TEST(Settings, CamerasParsing) {
  const CameraSource v4l2{CameraSource::Kind::V4l2, {}};
  const CameraSource null{CameraSource::Kind::Null, {}};
  const auto node = [](const char* path) { return CameraSource{CameraSource::Kind::DevicePath, path}; };
  // Unset and empty input give this list silently, while "none" gives an empty list, so no cameras
  // and no setting stay distinct.
  const CameraSources byDefault = {v4l2, null};
  struct Case {
    const char* raw;
    CameraSources value;
    // Records only whether there is a warning; the full wording is checked once, after the loop.
    bool warns;
  };
  // The sources keep the order they are named in; anything unknown falls back to the default.
  const Case cases[] = {
      {nullptr, byDefault, false},
      {"", byDefault, false},
      {"null", {null}, false},
      {"v4l2", {v4l2}, false},
      {"null,v4l2", {null, v4l2}, false},
      {"v4l2,null", {v4l2, null}, false},
      {"null,null", {null, null}, false},
      {"/dev/video2", {node("/dev/video2")}, false},
      {"/dev/video2,v4l2,null", {node("/dev/video2"), v4l2, null}, false},
      {"/dev/v4l/by-id/usb-cam-video-index0", {node("/dev/v4l/by-id/usb-cam-video-index0")}, false},
      {"none", {}, false},
      {"none,null", byDefault, true},
      {"NULL", byDefault, true},
      {"null,", byDefault, true},
      {",null", byDefault, true},
      {"null,null,usb", byDefault, true},
      {"video2", byDefault, true},
      {"dev/video2", byDefault, true},
      {"/", byDefault, true},
      {"/dev/video2 ", byDefault, true},
      {" /dev/video2", byDefault, true},
      {"/dev/vi\tdeo2", byDefault, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw ? c.raw : "(unset)");
    auto setting = ombrix::settings::ReadCameras(c.raw);
    EXPECT_EQ(setting.value, c.value);
    EXPECT_EQ(!setting.warning.empty(), c.warns);
  }
  // The warning quotes the rejected text and names the default that replaced it.
  EXPECT_EQ(ombrix::settings::ReadCameras("usb").warning,
            "ombrix: OMBRIX_CAMERAS=usb is not a comma list of v4l2, device paths and null, or none; using v4l2,null");
}

// Both readers compare text, not meaning: "02" is refused although it equals 2 as a number, and
// "X11" is refused although "x11" is accepted.
TEST(Settings, TrustAndDisplayParsing) {
  struct TrustCase {
    const char* raw;
    DWORD value;
    // Compared in full, so an empty string here asserts that no warning is given.
    const char* warning;
  };
  const TrustCase trusts[] = {
      {nullptr, 2, ""}, {"0", 0, ""}, {"1", 1, ""}, {"2", 2, ""},
      {"7", 2, "ombrix: OMBRIX_TRUST=7 is not 0, 1 or 2; using 2"},
      {"02", 2, "ombrix: OMBRIX_TRUST=02 is not 0, 1 or 2; using 2"},
      {"-1", 2, "ombrix: OMBRIX_TRUST=-1 is not 0, 1 or 2; using 2"},
  };
  for (const TrustCase& c : trusts) {
    auto setting = ombrix::settings::ReadTrust(c.raw);
    EXPECT_EQ(setting.value, c.value) << (c.raw ? c.raw : "(unset)");
    EXPECT_EQ(setting.warning, c.warning);
  }

  struct DisplayCase {
    const char* raw;
    DisplayMode value;
    bool warns;
  };
  const DisplayCase displays[] = {{nullptr, DisplayMode::Auto, false}, {"auto", DisplayMode::Auto, false},
                                  {"x11", DisplayMode::X11, false},    {"headless", DisplayMode::Headless, false},
                                  {"X11", DisplayMode::Auto, true},    {"wayland", DisplayMode::Auto, true}};
  for (const DisplayCase& c : displays) {
    auto setting = ombrix::settings::ReadDisplay(c.raw);
    EXPECT_EQ(setting.value, c.value) << (c.raw ? c.raw : "(unset)");
    EXPECT_EQ(!setting.warning.empty(), c.warns);
  }
  EXPECT_EQ(ombrix::settings::ReadDisplay("wayland").warning,
            "ombrix: OMBRIX_DISPLAY=wayland is not auto, x11 or headless; using auto");
}

TEST(Settings, DeviceRootDefaultsBesideTheExecutable) {
  EXPECT_EQ(ombrix::settings::ReadDeviceRoot(nullptr).value, ombrix::settings::ExecutableDirectory() / "device");
  EXPECT_EQ(ombrix::settings::ReadDeviceRoot("/srv/dev").value, std::filesystem::path("/srv/dev"));
  // Ties ExecutableDirectory to the real location of the running binary; the test fails if the
  // test program is renamed from platform_kernel_tests.
  EXPECT_TRUE(std::filesystem::exists(ombrix::settings::ExecutableDirectory() / "platform_kernel_tests"));
}

// The innermost live TrustOverride wins, and leaving its scope brings back the level around it: 1
// from the setting, then FALSE, then TRUST, then FALSE, then 1 again.
TEST(CallerTrust, ComesFromTheSettingUnlessOverridden) {
  EnvGuard env("OMBRIX_TRUST", "1");
  EXPECT_EQ(CeGetCallerTrust(), OEM_CERTIFY_RUN);
  {
    ombrix::kernel::testing::TrustOverride untrusted(OEM_CERTIFY_FALSE);
    EXPECT_EQ(CeGetCallerTrust(), OEM_CERTIFY_FALSE);
    {
      ombrix::kernel::testing::TrustOverride trusted(OEM_CERTIFY_TRUST);
      EXPECT_EQ(CeGetCallerTrust(), OEM_CERTIFY_TRUST);
    }
    EXPECT_EQ(CeGetCallerTrust(), OEM_CERTIFY_FALSE);
  }
  EXPECT_EQ(CeGetCallerTrust(), OEM_CERTIFY_RUN);
  // The new value takes effect at once, so the level is not cached from the earlier calls. As 9 is
  // not a valid level, the default of 2, OEM_CERTIFY_TRUST, applies. This guard is destroyed
  // before env, so the variable goes back to "1" and then to what it was before the test.
  EnvGuard bad("OMBRIX_TRUST", "9");
  EXPECT_EQ(CeGetCallerTrust(), OEM_CERTIFY_TRUST);
}

TEST(HostPath, SeparatorsAndDeviceRoot) {
  EnvGuard env("OMBRIX_DEVICE_ROOT", "/root-of-device");
  struct Case {
    const char16_t* name;
    // An empty string stands for a refused name, which HostPathFromWide reports as an empty path.
    const char* host;
  };
  // A name led by "\\" is a device path; one led by "/" is the host's own.
  const Case cases[] = {{u"\\hard disk\\dev%d.jpg", "/root-of-device/hard disk/dev%d.jpg"},
                        {u"/tmp/a.jpg", "/tmp/a.jpg"},
                        {u"\\a/..\\..\\x", ""},
                        {u"sub\\b.jpg", "sub/b.jpg"},
                        {u"sub/c.jpg", "sub/c.jpg"},
                        {u"a\\\\b", "a/b"},
                        {u"plain.jpg", "plain.jpg"}};
  // In the third case both separators count: the name becomes a/../../x, which climbs above the
  // device root and is refused. Repeated separators collapse, and "%d" passes through untouched.
  for (const Case& c : cases) EXPECT_EQ(ombrix::kernel::HostPathFromWide(c.name), std::filesystem::path(c.host));

  EXPECT_EQ(ombrix::kernel::DevicePathToHost(u"\\hard disk\\x.dll"),
            std::filesystem::path("/root-of-device/hard disk/x.dll"));
  // DevicePathToHost reports the same escape as nullopt, not as an empty path.
  EXPECT_EQ(ombrix::kernel::DevicePathToHost(u"\\a/..\\..\\x"), std::nullopt);
  // Only device paths are accepted here, whereas HostPathFromWide takes relative names too.
  EXPECT_EQ(ombrix::kernel::DevicePathToHost(u"relative\\x.dll"), std::nullopt);
}

}  // namespace
