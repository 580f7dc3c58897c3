// The store of device states: one CameraProperties per exact device name, the same for every caller
// on any thread, and a reset that gives later callers fresh defaults without pulling a state from
// under a filter that holds it.
#include "media/filters/camera/driver/device_states.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>
#include <vector>

#include "media/base/camera.h"

namespace ombrix::media::camera {
namespace {

constexpr LONG kManual = 2;

LONG Brightness(const CameraProperties& properties) {
  LONG value = 12345, flags = 0;
  EXPECT_EQ(S_OK, properties.Get(PropertySet::VideoProcAmp, VideoProcAmp_Brightness, &value, &flags));
  return value;
}

TEST(DeviceStates, OneStatePerExactNameForEveryCaller) {
  testing::DeviceStatesReset reset;
  const std::shared_ptr<CameraProperties> cam1 = DevicePropertiesOf(u"CAM1:");
  ASSERT_TRUE(cam1);
  EXPECT_EQ(DevicePropertiesOf(u"CAM1:"), cam1);
  EXPECT_NE(DevicePropertiesOf(u"CAM2:"), cam1);
  EXPECT_NE(DevicePropertiesOf(u"cam1:"), cam1) << "device names are case-sensitive";

  // Filters on several threads asking at once for a device not asked for yet.
  std::array<std::shared_ptr<CameraProperties>, 8> seen;
  std::vector<std::thread> threads;
  for (auto& slot : seen) threads.emplace_back([&slot] { slot = DevicePropertiesOf(u"CAM3:"); });
  for (std::thread& t : threads) t.join();
  for (const auto& state : seen) EXPECT_EQ(state, seen.front());
}

TEST(DeviceStates, AResetGivesLaterCallersDefaultsAndLeavesAHeldStateAlone) {
  std::shared_ptr<CameraProperties> held;
  {
    testing::DeviceStatesReset reset;
    held = DevicePropertiesOf(u"CAM1:");
    ASSERT_EQ(S_OK, held->Set(PropertySet::VideoProcAmp, VideoProcAmp_Brightness, -20, kManual));
    EXPECT_EQ(Brightness(*DevicePropertiesOf(u"CAM1:")), -20);
  }
  EXPECT_EQ(Brightness(*DevicePropertiesOf(u"CAM1:")), 0) << "the reset's end forgets what the test set";
  EXPECT_EQ(Brightness(*held), -20);

  ASSERT_EQ(S_OK, DevicePropertiesOf(u"CAM1:")->Set(PropertySet::VideoProcAmp, VideoProcAmp_Brightness, 30, kManual));
  testing::DeviceStatesReset reset;
  EXPECT_EQ(Brightness(*DevicePropertiesOf(u"CAM1:")), 0) << "a reset's start forgets what ran before";
}

}  // namespace
}  // namespace ombrix::media::camera
