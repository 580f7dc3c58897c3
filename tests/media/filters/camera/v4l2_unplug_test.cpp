// A V4L2 camera pulled out while streaming: the stream ends, the graph hears EC_DEVICE_LOST from
// the filter and keeps running without frames, the debug output says so, and a later stop is
// clean while a new run says the camera is gone.
#include <gtest/gtest.h>

#include <ostream>

#include "platform/kernel/debug_output.h"
#include "platform/win/wstring.h"
#include "tests/media/filters/camera/v4l2_graph_fixture.h"

namespace ombrix::media::camera {
namespace {

using namespace ombrix::media::camera::testing;

enum class Pulled { ByTheCamera, ByTheTest };

struct UnplugCase {
  const char* name;
  const char* quirk;  // added to the camera's description
  Pulled pulled;
};

std::ostream& operator<<(std::ostream& out, const UnplugCase& c) { return out << c.name; }

class V4l2Unplug : public V4l2GraphTest, public ::testing::WithParamInterface<UnplugCase> {};

TEST_P(V4l2Unplug, SendsDeviceLostAndTheGraphRunsOn) {
  const UnplugCase& c = GetParam();
  Open({DescribedCamera(SmallCamera(c.quirk))});
  ombrix::kernel::testing::DebugOutputCapture debug;
  ConnectAndRun();
  ASSERT_TRUE(ProduceUntil(preview.Get(), 2));
  if (c.pulled == Pulled::ByTheTest) {
    ASSERT_TRUE(Fakes().Unplug(Node()));
  }

  std::optional<TakenEvent> lost;
  for (int frame = 0; frame < kMostFrames && !lost; ++frame) {
    ProduceFrame();
    lost = TakeEventsUntil(EC_DEVICE_LOST, 50);
  }
  ASSERT_TRUE(lost) << "EC_DEVICE_LOST";
  EXPECT_EQ(lost->param1, reinterpret_cast<LONG_PTR>(camera.Get()));
  EXPECT_EQ(lost->param2, 0);
  EXPECT_EQ(debug.Texts(), std::vector<std::u16string>{u"VideoCapture: " + Utf8ToWide(Node()) +
                                                        u": unplugged while streaming\r\n"});

  OAFilterState state = State_Stopped;
  EXPECT_EQ(S_OK, control->GetState(0, &state));
  EXPECT_EQ(state, State_Running) << "the graph keeps running";
  const std::size_t shown = preview->Count();
  ProduceFrame();
  EXPECT_EQ(S_OK, control->Stop());
  EXPECT_EQ(preview->Count(), shown) << "no frame after the camera went";
  EXPECT_TRUE(FAILED(control->Run())) << "the camera is gone";
}

INSTANTIATE_TEST_SUITE_P(Ways, V4l2Unplug,
                         ::testing::Values(UnplugCase{"AfterItsFrames", "unplug after 4", Pulled::ByTheCamera},
                                           UnplugCase{"WhileItWaits", "", Pulled::ByTheTest}),
                         [](const ::testing::TestParamInfo<UnplugCase>& info) { return info.param.name; });

}  // namespace
}  // namespace ombrix::media::camera
