// The camera filter before and after IPersistPropertyBag::Load: the interfaces it answers at
// once, which names bind it, and the pins a bound camera has.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "media/base/property_set.h"
#include "media/base/stream_control.h"
#include "media/filters/camera/null_camera_device.h"
#include "tests/media/filters/camera/camera_fixture.h"

namespace ombrix::media::camera {
namespace {

using namespace ombrix::media::camera::testing;

// Checks what the camera filter offers before Load, which property bags bind it to a device, and
// what a bound filter looks like from outside. The CameraLoad fixture replaces the camera device
// table with two names and makes a fresh, unbound filter for each test. PinCount is the usual sign
// of the binding: no pins before a successful Load or after a refused one, three after success.
// The refused bags run as a parameterized suite on the same fixture, and the last tests set up
// device tables of their own.
std::size_t PinCount(IBaseFilter* filter) {
  ComPtr<IEnumPins> pins;
  EXPECT_EQ(S_OK, filter->EnumPins(pins.Put()));
  std::size_t count = 0;
  for (ComPtr<IPin> pin; pins->Next(1, pin.Put(), nullptr) == S_OK;) ++count;
  return count;
}

class CameraLoad : public ::testing::Test {
 protected:
  // Declared before camera so that the table is in place when the filter is made and outlasts it.
  ombrix::kernel::testing::DeviceTableOverride devices{DEVCLASS_CAMERA_GUID, {u"CAM1:", u"CAM2:"}};
  ComPtr<IBaseFilter> camera = NewCamera();
};

// The filter can be asked for its control interfaces while it has no device, so a caller may set
// it up before it is bound.
TEST_F(CameraLoad, AnswersTheSixCameraInterfacesBeforeLoadAndHasNoPins) {
  for (const IID* iid : {&IID_IAMVideoControl, &IID_IAMCameraControl, &IID_IAMDroppedFrames, &IID_IAMVideoProcAmp,
                         &IID_IKsPropertySet, &IID_IPersistPropertyBag}) {
    ComPtr<IUnknown> face;
    EXPECT_EQ(S_OK, camera->QueryInterface(*iid, face.PutVoid()));
    // Every face leads back to the one filter.
    ComPtr<IBaseFilter> back;
    // Going back from each interface to IBaseFilter must end at the same pointer, which shows that
    // the interfaces belong to one object and not to separate helpers.
    ASSERT_EQ(S_OK, face->QueryInterface(IID_IBaseFilter, back.PutVoid()));
    EXPECT_EQ(back.Get(), camera.Get());
  }
  ComPtr<IUnknown> streamConfig;
  EXPECT_EQ(E_NOINTERFACE, camera->QueryInterface(IID_IAMStreamConfig, streamConfig.PutVoid()))
      << "stream configuration belongs to the pins";
  EXPECT_EQ(PinCount(camera.Get()), 0u);
}

TEST_F(CameraLoad, PropertiesWorkBeforeLoad) {
  auto procAmp = Query<IAMVideoProcAmp>(camera.Get(), IID_IAMVideoProcAmp);
  LONG min = 0, max = 0, step = 0, def = 0, caps = 0;
  EXPECT_EQ(S_OK, procAmp->GetRange(VideoProcAmp_Brightness, &min, &max, &step, &def, &caps));
  // Brightness has a range and Gain has none: a property the camera lacks is refused with its own
  // error code, not with an empty range.
  EXPECT_EQ(E_PROP_ID_UNSUPPORTED, procAmp->GetRange(VideoProcAmp_Gain, &min, &max, &step, &def, &caps));
  auto cameraControl = Query<IAMCameraControl>(camera.Get(), IID_IAMCameraControl);
  EXPECT_EQ(S_OK, cameraControl->Set(CameraControl_Zoom, 200, CameraControl_Flags_Manual));
  LONG value = 0, flags = 0;
  EXPECT_EQ(S_OK, cameraControl->Get(CameraControl_Zoom, &value, &flags));
  // The value set on the unbound filter is kept and read back, so Set does not need a device.
  EXPECT_EQ(value, 200);
}

TEST_F(CameraLoad, MakesThreeOutputPinsWithTheirCategoriesAndInterfaces) {
  ASSERT_EQ(S_OK, LoadCamera(camera.Get(), u"CAM1:"));
  struct Expected {
    const char16_t* name;
    const GUID* category;
    bool streamControl;
  };
  // The pins are looked up by name, so the order of these rows does not matter. The still pin is
  // the one without stream control.
  const Expected expected[] = {{u"Preview", &PIN_CATEGORY_PREVIEW, true},
                               {u"Capture", &PIN_CATEGORY_CAPTURE, true},
                               {u"Still", &PIN_CATEGORY_STILL, false}};
  ASSERT_EQ(PinCount(camera.Get()), 3u);
  for (const Expected& e : expected) {
    ComPtr<IPin> pin = PinNamed(camera.Get(), e.name);
    // Narrowing each char16_t to a char gives a readable message only because the pin names are
    // plain ASCII.
    ASSERT_TRUE(pin) << std::string(e.name, e.name + std::char_traits<char16_t>::length(e.name));
    PIN_INFO info{};
    ASSERT_EQ(S_OK, pin->QueryPinInfo(&info));
    ComPtr<IBaseFilter> owner;
    // QueryPinInfo adds a reference to the filter it returns; Attach takes that reference over, so
    // it is dropped at the end of each turn.
    owner.Attach(info.pFilter);
    EXPECT_EQ(info.dir, PINDIR_OUTPUT);
    EXPECT_EQ(owner.Get(), camera.Get());
    GUID category{};
    DWORD returned = 0;
    ASSERT_EQ(S_OK, Query<IKsPropertySet>(pin.Get(), IID_IKsPropertySet)
                        ->Get(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, nullptr, 0, &category, sizeof(category),
                              &returned));
    EXPECT_EQ(category, *e.category);
    EXPECT_TRUE(Query<IAMStreamConfig>(pin.Get(), IID_IAMStreamConfig));
    EXPECT_EQ(static_cast<bool>(Query<IAMStreamControl>(pin.Get(), IID_IAMStreamControl)), e.streamControl);
  }
}

TEST_F(CameraLoad, BindsASecondNullCameraByItsName) {
  EXPECT_EQ(S_OK, LoadCamera(camera.Get(), u"CAM2:"));
  EXPECT_EQ(PinCount(camera.Get()), 3u);
}

// A bag that Load must refuse. fill is a plain function pointer, so the lambdas in the table
// cannot capture anything.
struct RefusedBag {
  const char* name;
  void (*fill)(TestBag& bag);
  HRESULT expected;
};

// Makes GoogleTest show the case's name where it would otherwise dump the struct's bytes.
void PrintTo(const RefusedBag& c, std::ostream* os) { *os << c.name; }

// A missing name, a name of the wrong type and a name not in the table all give the same
// file-not-found result. The match is case-sensitive, so "cam1:" does not find "CAM1:". An error
// from reading the bag is passed on unchanged, as E_ACCESSDENIED shows.
const RefusedBag kRefused[] = {
    {"UnknownName", [](TestBag& b) { b.PutString(u"VCapName", u"CAM9:"); }, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
    {"NameInOtherCase", [](TestBag& b) { b.PutString(u"VCapName", u"cam1:"); }, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
    {"NoName", [](TestBag&) {}, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
    {"NameNotAString", [](TestBag& b) { b.PutNumber(u"VCapName", 1); }, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
    {"OtherValueOnly", [](TestBag& b) { b.PutString(u"Name", u"CAM1:"); }, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
    {"ReadFails", [](TestBag& b) { b.FailReads(E_ACCESSDENIED); }, E_ACCESSDENIED},
};

class CameraLoadRefused : public CameraLoad, public ::testing::WithParamInterface<RefusedBag> {};

TEST_P(CameraLoadRefused, LeavesTheFilterUnboundAndLoadableAgain) {
  ComPtr<TestBag> bag = com::MakeComObject<TestBag>();
  GetParam().fill(*bag);
  auto persist = Query<IPersistPropertyBag>(camera.Get(), IID_IPersistPropertyBag);
  EXPECT_EQ(persist->Load(bag.Get(), nullptr), GetParam().expected);
  EXPECT_EQ(PinCount(camera.Get()), 0u);
  // A refused Load must leave nothing behind that would make the filter count as bound; otherwise
  // this call would fail as a second Load does.
  EXPECT_EQ(S_OK, LoadCamera(camera.Get(), u"CAM1:"));
}

INSTANTIATE_TEST_SUITE_P(Bags, CameraLoadRefused, ::testing::ValuesIn(kRefused),
                         [](const ::testing::TestParamInfo<RefusedBag>& info) { return info.param.name; });

TEST_F(CameraLoad, RefusesANullBagAndASecondLoad) {
  auto persist = Query<IPersistPropertyBag>(camera.Get(), IID_IPersistPropertyBag);
  EXPECT_EQ(E_POINTER, persist->Load(nullptr, nullptr));
  ASSERT_EQ(S_OK, LoadCamera(camera.Get(), u"CAM1:"));
  // The second name is valid and present, so the refusal comes from the filter being bound
  // already, and the three pins of the first Load stay.
  EXPECT_EQ(E_UNEXPECTED, LoadCamera(camera.Get(), u"CAM2:"));
  EXPECT_EQ(PinCount(camera.Get()), 3u);
}

// The index is the zero-based position in the device table: "CAM1:" gives 0 and "CAM2:" gives 1. A
// name outside the table gives nullopt, not a default index.
TEST(CameraLoadDevices, NumbersTheNullCamerasInTableOrderForTheirScenes) {
  ombrix::kernel::testing::DeviceTableOverride two(DEVCLASS_CAMERA_GUID, {u"CAM1:", u"CAM2:"});
  EXPECT_EQ(NullCameraIndexOf(u"CAM1:"), 0);
  EXPECT_EQ(NullCameraIndexOf(u"CAM2:"), 1);
  EXPECT_EQ(NullCameraIndexOf(u"CAM3:"), std::nullopt);
  EXPECT_EQ(NullCameraIndexOf(u""), std::nullopt);
}

TEST(CameraLoadDevices, RefusesANameNoLongerPresent) {
  // With an empty table, even a name that binds in the other tests is refused, so Load goes by the
  // devices present and not by a fixed list.
  ombrix::kernel::testing::DeviceTableOverride none(DEVCLASS_CAMERA_GUID, {});
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), LoadCamera(NewCamera().Get(), u"CAM1:"));
}

}  // namespace
}  // namespace ombrix::media::camera
