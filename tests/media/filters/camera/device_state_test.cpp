// The camera's property values belong to its device, not to a filter: a filter loaded later for
// the same name (the application rebuilds its whole graph) starts with what was last set, values
// and modes alike; another device keeps its own; a write the camera refuses keeps nothing.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "media/filters/camera/driver/property_table.h"
#include "tests/media/filters/camera/camera_fixture.h"

namespace ombrix::media::camera {
namespace {

using namespace ombrix::media::camera::testing;

// Both property interfaces use the same two flag values, so one pair of constants serves writes to
// either.
constexpr LONG kAuto = 1, kManual = 2;

struct Write {
  CameraProperty property;
  LONG value;
  LONG flags;
};

// The odd starting values make a Get that writes nothing show up as a mismatch; with zeros it
// could pass for a real reading.
struct Reading {
  LONG value = 12345;
  LONG flags = 12345;
  friend bool operator==(const Reading&, const Reading&) = default;
  friend void PrintTo(const Reading& r, std::ostream* os) { *os << r.value << " flags " << r.flags; }
};

// Both property interfaces of one filter, reached by property name.
class Properties {
 public:
  // The two queried interfaces hold references of their own, so the filter stays alive as long as
  // this object does, even when the caller's pointer was a temporary.
  explicit Properties(IBaseFilter* camera)
      : procAmp_(Query<IAMVideoProcAmp>(camera, IID_IAMVideoProcAmp)),
        cameraControl_(Query<IAMCameraControl>(camera, IID_IAMCameraControl)) {}

  // A row's index means something only within its own property set, so the row also decides which
  // interface is called. The result goes back unchecked because some tests expect a refusal.
  HRESULT Set(const Write& write) const {
    const PropertyRow& row = RowOf(write.property);
    return row.set == PropertySet::VideoProcAmp ? procAmp_->Set(row.index, write.value, write.flags)
                                                : cameraControl_->Set(row.index, write.value, write.flags);
  }
  Reading Get(CameraProperty property) const {
    const PropertyRow& row = RowOf(property);
    Reading r;
    const HRESULT hr = row.set == PropertySet::VideoProcAmp ? procAmp_->Get(row.index, &r.value, &r.flags)
                                                            : cameraControl_->Get(row.index, &r.value, &r.flags);
    // A failed read is reported without ending the test, and the caller then compares whatever r
    // holds, normally the 12345 markers.
    EXPECT_EQ(hr, S_OK);
    return r;
  }

 private:
  ComPtr<IAMVideoProcAmp> procAmp_;
  ComPtr<IAMCameraControl> cameraControl_;
};

class DeviceState : public ::testing::Test {
 protected:
  static ComPtr<IBaseFilter> Loaded(const std::u16string& device) {
    ComPtr<IBaseFilter> camera = NewCamera();
    EXPECT_EQ(S_OK, LoadCamera(camera.Get(), device));
    return camera;
  }
  // Every property of `camera` reads as its default in manual mode.
  static void ExpectDefaults(IBaseFilter* camera) {
    const Properties properties(camera);
    for (const PropertyRow& row : PropertyRows())
      EXPECT_EQ(properties.Get(row.property), (Reading{row.defaultValue, kManual})) << "property " << row.index;
  }

  // The reset is declared first and so destroyed last. Each test starts from default values,
  // whatever an earlier test wrote to CAM1: or CAM2:.
  DeviceStatesReset states;
  ombrix::kernel::testing::DeviceTableOverride devices{DEVCLASS_CAMERA_GUID, {u"CAM1:", u"CAM2:"}};
};

// The property read need not be the one written last: RangeEnds writes Hue and then Pan, but reads
// Hue to see that the second write left it alone.
struct KeptCase {
  const char* name;
  std::vector<Write> writes;  // through the first filter, in order
  CameraProperty read;
  Reading expected;  // what the next filter of the device reads
};

// Without this overload the test library would print the raw bytes of a failing case instead of
// its name.
void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.name; }

using P = CameraProperty;
// A value written with kAuto is not what comes back, because the camera works out its own:
// WhiteBalance set to 3000 by hand and then to 0 in automatic mode reads 4600. A manual write ends
// automatic mode, so Focus reads 80 after 0 with kAuto and 80 with kManual.
const KeptCase kKept[] = {
    {"ImageValue", {{P::Brightness, -20, kManual}}, P::Brightness, {-20, kManual}},
    {"CameraHeadValue", {{P::Zoom, 250, kManual}}, P::Zoom, {250, kManual}},
    {"RangeEnds", {{P::Hue, -180, kManual}, {P::Pan, 180, kManual}}, P::Hue, {-180, kManual}},
    {"AutomaticMode", {{P::WhiteBalance, 3000, kManual}, {P::WhiteBalance, 0, kAuto}}, P::WhiteBalance, {4600, kAuto}},
    {"ManualAgainAfterAutomatic", {{P::Focus, 0, kAuto}, {P::Focus, 80, kManual}}, P::Focus, {80, kManual}},
    // The dialogs' Default button writes the defaults: they are kept like any other value.
    {"BackToTheDefault", {{P::Contrast, 180, kManual}, {P::Contrast, 100, kManual}}, P::Contrast, {100, kManual}},
    // The kept iris is what automatic exposure follows in the next filter.
    {"AutomaticValueFromKeptValues", {{P::Iris, 56, kManual}, {P::Exposure, 0, kAuto}}, P::Exposure, {-3, kAuto}},
};

class DeviceStateKept : public DeviceState, public ::testing::WithParamInterface<KeptCase> {};

TEST_P(DeviceStateKept, TheNextFilterOfTheDeviceStartsWithTheValueLastSet) {
  {
    ComPtr<IBaseFilter> first = Loaded(u"CAM1:");
    // Each Properties is a temporary that drops its interface references at the end of the
    // statement, so none of them keeps the first filter alive past this block.
    for (const Write& write : GetParam().writes) ASSERT_EQ(S_OK, Properties(first.Get()).Set(write));
  }  // the old graph is gone before the new one is built
  ComPtr<IBaseFilter> next = Loaded(u"CAM1:");
  EXPECT_EQ(Properties(next.Get()).Get(GetParam().read), GetParam().expected);
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(Writes, DeviceStateKept, ::testing::ValuesIn(kKept),
                         [](const ::testing::TestParamInfo<KeptCase>& info) { return info.param.name; });

TEST_F(DeviceState, FiltersOfOneDeviceAliveTogetherSeeEachOthersWrites) {
  ComPtr<IBaseFilter> a = Loaded(u"CAM1:");
  ComPtr<IBaseFilter> b = Loaded(u"CAM1:");
  ASSERT_EQ(S_OK, Properties(a.Get()).Set({P::Saturation, 40, kManual}));
  // Each write is read through the other filter, in both directions, so a filter that merely
  // copied the device's values when it loaded would fail here.
  EXPECT_EQ(Properties(b.Get()).Get(P::Saturation), (Reading{40, kManual}));
  ASSERT_EQ(S_OK, Properties(b.Get()).Set({P::Saturation, 160, kManual}));
  EXPECT_EQ(Properties(a.Get()).Get(P::Saturation), (Reading{160, kManual}));
}

TEST_F(DeviceState, AnotherDeviceKeepsItsOwnValues) {
  ComPtr<IBaseFilter> first = Loaded(u"CAM1:");
  ASSERT_EQ(S_OK, Properties(first.Get()).Set({P::Brightness, -20, kManual}));
  ASSERT_EQ(S_OK, Properties(first.Get()).Set({P::Focus, 0, kAuto}));
  ASSERT_EQ(S_OK, Properties(first.Get()).Set({P::Flash, 70, kManual}));
  first.Reset();

  ComPtr<IBaseFilter> second = Loaded(u"CAM2:");
  // Checking every row, not just the three written above, also catches a write that landed in the
  // wrong property of the other device.
  ExpectDefaults(second.Get());
  ASSERT_EQ(S_OK, Properties(second.Get()).Set({P::Brightness, 10, kManual}));
  second.Reset();

  // The loaded filter's own pointer is gone after this statement; the interfaces inside back keep
  // the filter alive for the reads below.
  const Properties back(Loaded(u"CAM1:").Get());
  EXPECT_EQ(back.Get(P::Brightness), (Reading{-20, kManual}));
  EXPECT_EQ(back.Get(P::Focus), (Reading{50, kAuto}));
  EXPECT_EQ(back.Get(P::Flash), (Reading{70, kManual}));
  EXPECT_EQ(Properties(Loaded(u"CAM2:").Get()).Get(P::Brightness), (Reading{10, kManual}));
}

TEST_F(DeviceState, AWriteTheCameraRefusesKeepsNothing) {
  ComPtr<IBaseFilter> first = Loaded(u"CAM1:");
  const Properties properties(first.Get());
  ASSERT_EQ(S_OK, properties.Set({P::Brightness, -20, kManual}));
  ASSERT_EQ(S_OK, properties.Set({P::WhiteBalance, 0, kAuto}));
  // Each entry breaks one rule: Brightness just past either end of its range, automatic mode for a
  // property that has none, flags that name neither mode (0) or both (3), and WhiteBalance above
  // and below its range.
  const Write refused[] = {
      {P::Brightness, 65, kManual}, {P::Brightness, -65, kManual}, {P::Brightness, 0, kAuto},
      {P::Brightness, 5, 0},        {P::Brightness, 5, 3},         {P::WhiteBalance, 9999, kManual},
      {P::WhiteBalance, 2799, kManual},
  };
  for (const Write& write : refused)
    EXPECT_EQ(E_INVALIDARG, properties.Set(write)) << write.value << " flags " << write.flags;
  first.Reset();

  const Properties next(Loaded(u"CAM1:").Get());
  EXPECT_EQ(next.Get(P::Brightness), (Reading{-20, kManual}));
  // WhiteBalance was automatic before the refused manual writes, so this also shows that a refused
  // value does not switch the mode.
  EXPECT_EQ(next.Get(P::WhiteBalance), (Reading{4600, kAuto}));
}

TEST_F(DeviceState, LoadShowsTheDevicesValuesNotThoseSetWhileUnbound) {
  ComPtr<IBaseFilter> bound = Loaded(u"CAM1:");
  ASSERT_EQ(S_OK, Properties(bound.Get()).Set({P::Brightness, -20, kManual}));
  ComPtr<IBaseFilter> unbound = NewCamera();
  // With no device loaded the filter still accepts writes, but keeps them to itself: it reads 30
  // while the device stays at -20.
  ASSERT_EQ(S_OK, Properties(unbound.Get()).Set({P::Brightness, 30, kManual}));
  EXPECT_EQ(Properties(unbound.Get()).Get(P::Brightness), (Reading{30, kManual}));
  EXPECT_EQ(Properties(bound.Get()).Get(P::Brightness), (Reading{-20, kManual}))
      << "an unbound filter wrote the device";

  // Loading replaces the filter's own 30 with the device's -20; the value does not travel the
  // other way.
  ASSERT_EQ(S_OK, LoadCamera(unbound.Get(), u"CAM1:"));
  EXPECT_EQ(Properties(unbound.Get()).Get(P::Brightness), (Reading{-20, kManual}));
}

}  // namespace
}  // namespace ombrix::media::camera
