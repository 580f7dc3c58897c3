// V4l2CameraRig: fake V4L2 cameras behind the video capture filter, reached the way the
// application reaches a camera: the device table is built from OMBRIX_CAMERAS "v4l2,null" over
// a node source that lists the fake nodes without looking into them (so every node is in the
// table, and telling a camera from a node that is none is the filter's), and the filter opens
// the nodes through the same fake set. Frames come only when a test produces them (manual
// pacing), so what a test sees follows from what it made; a test of the whole recording path lets
// them come in real time instead.
//
// The cameras used here: the example descriptions beside the fake's tests, and a few described
// in place for what a test needs of them.
// Lifetime: one per test; it puts the table, the node source and the seam back when it goes (the
// table first, which stops its watch). Threads: the test's.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "media/filters/camera/v4l2/fake/description_parser.h"
#include "media/filters/camera/v4l2/fake/fake_device_io.h"
#include "media/filters/camera/v4l2_node_seam.h"
#include "platform/kernel/device_manager.h"
#include "platform/kernel/video_node_source.h"
#include "tests/platform/kernel/test_support.h"

namespace ombrix::media::camera::testing {

// The example cameras: a USB webcam (YUYV and MJPG, the usual controls, a metadata node after its
// capture node) and an MJPG-only camera over a stepwise range of sizes whose frames lack their
// Huffman tables.
inline constexpr char kWebcamFile[] = "usb_webcam.txt";
inline constexpr char kMjpgCameraFile[] = "mjpg_stepwise_camera.txt";

// A camera the user may not open, and one that streams only H.264.
inline constexpr char kLockedCamera[] = "card Locked Cam\nunopenable\nformat YUYV\nsize 640x480 interval 1/30\n";
inline constexpr char kH264Camera[] = "card Encoder Cam\nformat H264\nsize 1920x1080 interval 1/30\n";

// A small, slow camera (YUYV unless `format` says MJPG) with what `quirks` adds ("drop frames
// 10-12", "unplug after 5"...). Its frames are 1/5 s apart, far more than a test takes to make and
// pass one on, so frame times run ahead of the clock however slow the machine.
inline std::string SmallCamera(const std::string& quirks, const std::string& format = "YUYV") {
  return "card Small Cam\nformat " + format + "\nsize 320x240 interval 1/5\n" + quirks + "\n";
}

inline v4l2::fake::CameraDescription ExampleCamera(const std::string& file) {
  v4l2::fake::ParsedDescription parsed =
      v4l2::fake::ReadCameraDescription(std::string(OMBRIX_V4L2_CAMERA_EXAMPLES) + "/" + file);
  EXPECT_TRUE(parsed.camera) << parsed.error;
  return parsed.camera.value_or(v4l2::fake::CameraDescription{});
}

inline v4l2::fake::CameraDescription DescribedCamera(const std::string& text) {
  v4l2::fake::ParsedDescription parsed = v4l2::fake::ParseCameraDescription(text, "test");
  EXPECT_TRUE(parsed.camera) << parsed.error;
  return parsed.camera.value_or(v4l2::fake::CameraDescription{});
}

// Drops the device tables when made and again when it goes.
class DeviceTablesReset {
 public:
  DeviceTablesReset() { ombrix::kernel::testing::ResetDeviceTables(); }
  ~DeviceTablesReset() { ombrix::kernel::testing::ResetDeviceTables(); }
  DeviceTablesReset(const DeviceTablesReset&) = delete;
  DeviceTablesReset& operator=(const DeviceTablesReset&) = delete;
};

class V4l2CameraRig {
 public:
  // The cameras become /dev/video0, /dev/video1... in this order (a webcam's metadata node takes
  // the number after its capture node).
  explicit V4l2CameraRig(std::vector<v4l2::fake::CameraDescription> cameras,
                         v4l2::fake::FramePacing pacing = v4l2::fake::FramePacing::Manual)
      : fakes_(std::make_unique<v4l2::fake::FakeDeviceIo>(std::move(cameras), v4l2::fake::FakeOptions{pacing})),
        seam_(*fakes_),
        source_(NodeSourceOf(*fakes_)) {}

  v4l2::fake::FakeDeviceIo& Fakes() { return *fakes_; }

  // The device name the table gives the node ("CAM1:"...), or "" when the table has none.
  static std::u16string NameOf(const std::string& node) {
    for (const ombrix::kernel::DeviceEntry& device : ombrix::kernel::PresentDevices(DEVCLASS_CAMERA_GUID))
      if (device.hostPath == node) return device.name;
    return {};
  }
  // The name of the synthetic camera the setting adds after the V4L2 ones.
  static std::u16string SyntheticName() { return NameOf(""); }

 private:
  static ombrix::kernel::VideoNodeSource NodeSourceOf(v4l2::DeviceIo& io) {
    return {[&io] { return io.ListVideoNodes(); },
            [](const std::string& path) { return ombrix::kernel::VideoNode{path, true, 0, {}}; }};
  }

  std::unique_ptr<v4l2::fake::FakeDeviceIo> fakes_;
  FilterDeviceIoOverride seam_;
  ombrix::kernel::test::EnvGuard cameras_{"OMBRIX_CAMERAS", "v4l2,null"};
  ombrix::kernel::testing::VideoNodeSourceOverride source_;
  DeviceTablesReset tables_;  // last: goes first, so the table's watch ends before its source
};

}  // namespace ombrix::media::camera::testing
