// SharedFrames: every pin asking for one frame number gets the same picture, made with the property
// values of the first asker, whether each pin makes it (a plain copy of the scene) or copies one
// made picture (zoom, blur, tone changes).
#include "media/filters/camera/shared_frames.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ombrix::media::camera {
namespace {

constexpr VideoCapability kFormat{160, 120, kInterval30Fps};

struct Case {
  const char* name;
  CameraProperty property;  // Count: every property at its default
  LONG offset;              // from the default
  bool madeByCopy;
};

class SharedFramesTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetProperty(CameraProperty property, LONG value) {
    const PropertyRow& row = RowOf(property);
    ASSERT_EQ(properties_->Set(row.set, row.index, value, 2), S_OK);
  }
  std::vector<std::uint8_t> Copy(std::int64_t frameNumber, FrameUse use) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(kFormat.width) * kFormat.height * 2);
    frames_.CopyFrame(kFormat, frameNumber, {static_cast<std::uint32_t>(frameNumber), frameNumber * kInterval30Fps},
                      use, out.data());
    return out;
  }

  std::shared_ptr<CameraProperties> properties_ = std::make_shared<CameraProperties>();
  SharedFrames frames_{0, properties_};
};

TEST_P(SharedFramesTest, PinsAskingForOneFrameGetTheSamePictureMadeWithTheFirstAskersValues) {
  const Case& c = GetParam();
  CameraSettings settings = CameraSettings::Defaults();
  if (c.property != CameraProperty::Count) {
    settings[c.property] += c.offset;
    SetProperty(c.property, settings[c.property]);
  }
  FrameMaker reference(0, kFormat.width, kFormat.height);
  EXPECT_EQ(reference.MakesByCopy(settings), c.madeByCopy);
  std::vector<std::uint8_t> expected(reference.FrameBytes());
  reference.MakeFrame(settings, {5, 5 * kInterval30Fps},
                      {expected.data(), kFormat.width, kFormat.height, kFormat.width * 2});

  const std::vector<std::uint8_t> first = Copy(5, FrameUse::Stream);
  EXPECT_EQ(first, expected);
  // A change between the two pins' requests waits for the next frame.
  SetProperty(CameraProperty::Brightness, RowOf(CameraProperty::Brightness).defaultValue + 40);
  EXPECT_EQ(Copy(5, FrameUse::Stream), expected) << "the second pin's copy of frame 5";
}

INSTANTIATE_TEST_SUITE_P(Settings, SharedFramesTest,
                         ::testing::Values(Case{"Defaults", CameraProperty::Count, 0, true},
                                           Case{"Zoomed", CameraProperty::Zoom, 20, false},
                                           Case{"Blurred", CameraProperty::Focus, 30, false},
                                           Case{"Brighter", CameraProperty::Brightness, 30, false}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ombrix::media::camera
