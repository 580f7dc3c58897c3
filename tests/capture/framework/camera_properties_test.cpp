// The camera property operations: the selector's interface, results passed through unchanged,
// the failure lines of each set, and clean failures without an interface or with a bad selector.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "capture/capture_framework.h"
#include "platform/kernel/debug_output.h"
#include "platform/kernel/last_error.h"
#include "tests/capture/framework/capture_framework_inspector.h"
#include "tests/capture/framework/property_doubles.h"

namespace {

using ombrix::capture::testing::FakeCameraControl;
using ombrix::capture::testing::FakeVideoProcAmp;
using ombrix::capture::testing::PropertyCalls;
using ombrix::kernel::testing::DebugOutputCapture;
using Texts = std::vector<std::u16string>;

// Differs from the values the doubles return, so an output that still holds it was not written.
constexpr LONG kSentinel = 0x5A5A;

// Plants the two property doubles straight into the framework, so no graph or camera has to be
// built. The fixture keeps a reference of its own to each double and reads its call log through
// that.
class CameraPropertiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    inspect.CameraControl() = cameraControl.Get();
    inspect.VideoProcAmp() = videoProcAmp.Get();
    // Only property 3 exists in either double. Read back, this one gives maximum 400, caps 2,
    // value 150 and flags 2, while the step of 1 is not among these numbers. The other double has
    // a different maximum, caps, value and flags, so a mix-up of the two interfaces shows.
    cameraControl->properties[3] = {100, 400, 100, 2, 150, 2};
    videoProcAmp->properties[3] = {0, 200, 100, 3, 120, 1};
  }

  struct Outputs {
    LONG min = kSentinel, max = kSentinel, step = kSentinel, def = kSentinel, caps = kSentinel;
    LONG value = kSentinel, flags = kSentinel;
  };
  // The results of range, value and write of property 3 of set, in that order.
  std::vector<HRESULT> RunAll(CameraPropertySet set, Outputs& out) {
    // Elements of a braced list are evaluated from left to right, so the three calls run in the
    // order written, which the tests on call logs and debug lines depend on.
    return {framework.GetPropertyRange(set, 3, &out.min, &out.max, &out.step, &out.def, &out.caps),
            framework.GetPropertyValue(set, 3, &out.value, &out.flags), framework.SetPropertyValue(set, 3, 77, 2)};
  }

  // The order of these members matters: inspect binds to framework and so must come after it.
  // Destruction runs the other way round, so the framework goes last and still holds its
  // references to the doubles until then.
  CCaptureFramework framework;
  CaptureFrameworkInspector inspect{framework};
  ComPtr<FakeCameraControl> cameraControl = FakeCameraControl::Make();
  ComPtr<FakeVideoProcAmp> videoProcAmp = FakeVideoProcAmp::Make();
  DebugOutputCapture output;
};

TEST_F(CameraPropertiesTest, EachSelectorReachesItsOwnInterfaceWithTheArgumentsAsGiven) {
  Outputs out;
  EXPECT_EQ(RunAll(PROPERTY_CAMERACONTROL, out), (std::vector<HRESULT>{S_OK, S_OK, S_OK}));
  EXPECT_EQ(out.min, 100);
  EXPECT_EQ(out.max, 400);
  EXPECT_EQ(out.step, 1);
  EXPECT_EQ(out.def, 100);
  EXPECT_EQ(out.caps, 2);
  EXPECT_EQ(out.value, 150);
  EXPECT_EQ(out.flags, 2);
  EXPECT_EQ(cameraControl->calls, (PropertyCalls{"range 3", "get 3", "set 3 77 2"}));
  EXPECT_TRUE(videoProcAmp->calls.empty());

  Outputs image;
  EXPECT_EQ(RunAll(PROPERTY_VIDPROCAMP, image), (std::vector<HRESULT>{S_OK, S_OK, S_OK}));
  EXPECT_EQ(image.max, 200);
  EXPECT_EQ(image.caps, 3);
  EXPECT_EQ(image.value, 120);
  EXPECT_EQ(image.flags, 1);
  EXPECT_EQ(videoProcAmp->calls, (PropertyCalls{"range 3", "get 3", "set 3 77 2"}));
  // Still the three calls of the first round: the second selector did not touch this interface.
  EXPECT_EQ(cameraControl->calls.size(), 3u);
  EXPECT_TRUE(output.Texts().empty());
}

TEST_F(CameraPropertiesTest, AnInvalidSelectorCallsNothingAndLeavesTheOutputs) {
  // CameraPropertySet accepts plain integers, so the compiler does not stop a selector such as 2
  // or -1 and the methods have to refuse it themselves.
  for (CameraPropertySet set : {2, -1}) {
    SCOPED_TRACE(set);
    output.Clear();
    Outputs out;
    EXPECT_EQ(RunAll(set, out), (std::vector<HRESULT>{E_FAIL, E_FAIL, E_FAIL}));
    EXPECT_EQ(out.min, kSentinel);
    EXPECT_EQ(out.caps, kSentinel);
    EXPECT_EQ(out.value, kSentinel);
    EXPECT_EQ(out.flags, kSentinel);
    // One line from each of the three operations, so three equal lines in all.
    EXPECT_EQ(output.Texts(), Texts(3, u"CCaptureFramework: Invalid property requested.\r\n"));
  }
  // Both interfaces were available during the loop, so the empty logs show that the selector was
  // refused before either was called.
  EXPECT_TRUE(cameraControl->calls.empty());
  EXPECT_TRUE(videoProcAmp->calls.empty());
}

TEST_F(CameraPropertiesTest, WithoutTheCamerasInterfacesEveryOperationFailsWithoutACall) {
  // Releases just the framework's references. The fixture's own keep the doubles alive, so their
  // logs can still be checked at the end.
  inspect.CameraControl().Reset();
  inspect.VideoProcAmp().Reset();
  for (CameraPropertySet set : {PROPERTY_CAMERACONTROL, PROPERTY_VIDPROCAMP}) {
    SCOPED_TRACE(set);
    // The lines are compared as a whole, so those of the previous round must be gone.
    output.Clear();
    Outputs out;
    EXPECT_EQ(RunAll(set, out), (std::vector<HRESULT>{E_FAIL, E_FAIL, E_FAIL}));
    EXPECT_EQ(out.min, kSentinel);
    EXPECT_EQ(out.value, kSentinel);
    EXPECT_EQ(output.Texts(),
              (Texts{u"CCaptureFramework: Core components needed for GetPropertyRange unavailable.\r\n",
                     u"CCaptureFramework: Core components needed for GetPropertyValue unavailable.\r\n",
                     u"CCaptureFramework: Core components needed for SetPropertyValue unavailable.\r\n"}));
  }
  EXPECT_TRUE(cameraControl->calls.empty());
  EXPECT_TRUE(videoProcAmp->calls.empty());
}

struct RefusalCase {
  const char* name;
  CameraPropertySet set;
  Texts lines;  // range, value, then the two write lines
  friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
};

// The base fixture is already a Test, so the parameter comes in through WithParamInterface.
// TestWithParam would bring in a second Test base.
class CameraPropertyRefusalTest : public CameraPropertiesTest, public ::testing::WithParamInterface<RefusalCase> {};

// An index the driver does not know: its error comes back from each call, after the set's lines.
TEST_P(CameraPropertyRefusalTest, TheDriversErrorComesBackAfterTheSetsLines) {
  const RefusalCase& c = GetParam();
  LONG min, max, step, def, caps, value, flags;
  // SetUp fills in property 3 alone, so the doubles refuse index 9 with kPropertyUnsupported.
  EXPECT_EQ(framework.GetPropertyRange(c.set, 9, &min, &max, &step, &def, &caps),
            ombrix::capture::testing::kPropertyUnsupported);
  EXPECT_EQ(framework.GetPropertyValue(c.set, 9, &value, &flags), ombrix::capture::testing::kPropertyUnsupported);
  // Planted right before the write, so the two reads above cannot disturb it. The second write
  // line must show 1234, which means the value has to survive until that line is formatted.
  SetLastError(1234);
  EXPECT_EQ(framework.SetPropertyValue(c.set, 9, 5, 2), ombrix::capture::testing::kPropertyUnsupported);
  EXPECT_EQ(output.Texts(), c.lines);
}

// The hr in these lines is the HRESULT as an unsigned decimal: 2147943568 is 0x80070490, which
// wraps the Win32 error 1168, ERROR_NOT_FOUND.
INSTANTIATE_TEST_SUITE_P(
    BothSets, CameraPropertyRefusalTest,
    ::testing::Values(
        RefusalCase{"CameraControl",
                    PROPERTY_CAMERACONTROL,
                    {u"CCaptureFramework: Failed to retrieve the CameraControl range.\r\n",
                     u"CCaptureFramework: Failed to retrieve the current CameraControl value.\r\n",
                     u"CCaptureFramework: Failed to set the PROPERTY_CAMERACONTROL value. hr = 2147943568\r\n",
                     u"CCaptureFramework: Failed to set the PROPERTY_CAMERACONTROL value. GetLastError  = 1234\r\n"}},
        RefusalCase{"VideoProcAmp",
                    PROPERTY_VIDPROCAMP,
                    {u"CCaptureFramework: Failed to retrieve the VideoProcAmp range\r\n",
                     u"CCaptureFramework: Failed to retrieve the current VideoProcAmp value.\r\n",
                     u"CCaptureFramework: Failed to set the PROPERTY_VIDPROCAMP value. hr = 2147943568\r\n",
                     u"CCaptureFramework: Failed to set the PROPERTY_VIDPROCAMP value. GetLastError  = 1234\r\n"}}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(CameraPropertiesTest, ASuccessCodeOtherThanOkComesBackUnchangedWithoutALine) {
  // S_FALSE is 1 and counts as success, so an implementation that compared with S_OK would wrongly
  // write a failure line. The write is tried on one set and the read on the other, and the read
  // must still deliver its value of 120.
  cameraControl->properties[3].setResult = S_FALSE;
  videoProcAmp->properties[3].getResult = S_FALSE;
  LONG value = 0, flags = 0;
  EXPECT_EQ(framework.SetPropertyValue(PROPERTY_CAMERACONTROL, 3, 200, 2), S_FALSE);
  EXPECT_EQ(framework.GetPropertyValue(PROPERTY_VIDPROCAMP, 3, &value, &flags), S_FALSE);
  EXPECT_EQ(value, 120);
  EXPECT_TRUE(output.Texts().empty());
}

}  // namespace
