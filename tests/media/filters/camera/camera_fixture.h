// What the camera filter tests share: a property bag like the application's, a camera made and
// loaded through its factory, and a graph with one FrameSink per camera pin.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "media/base/camera.h"
#include "media/base/graph.h"
#include "media/filters/camera/driver/device_states.h"
#include "media/filters/camera/video_capture_filter.h"
#include "media/graph/filter_graph.h"
#include "platform/com/com_object.h"
#include "platform/kernel/device_manager.h"
#include "tests/media/filters/camera/frame_sink.h"

namespace ombrix::media::camera::testing {

// Answers only IPropertyBag; a missing name reads as S_OK with the VARIANT untouched.
class TestBag final : public com::ComObject<TestBag, IPropertyBag> {
 public:
  static std::span<const com::InterfaceEntry> InterfaceTable() {
    static constexpr com::InterfaceEntry kTable[] = {Entry<IPropertyBag>(IID_IPropertyBag)};
    return kTable;
  }
  // A VARIANT is a plain struct whose destruction frees nothing, so the strings PutString
  // allocated have to be cleared here by hand.
  ~TestBag() override {
    for (auto& [name, value] : values_) VariantClear(&value);
  }
  void PutString(const std::u16string& name, const std::u16string& text) {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocString(text.c_str());
    // The assignment copies the BSTR pointer, not the text, so the map now owns the string and
    // value must not be cleared here.
    values_[name] = value;
  }
  void PutNumber(const std::u16string& name, LONG number) {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_I4;
    value.lVal = number;
    values_[name] = value;
  }
  // A failure code makes Read return it before any lookup; a success code such as S_OK turns the
  // lookups back on.
  void FailReads(HRESULT hr) { readResult_ = hr; }

  HRESULT Read(LPCOLESTR name, VARIANT* value, IErrorLog*) override {
    if (FAILED(readResult_)) return readResult_;
    auto found = values_.find(name);
    if (found == values_.end()) return S_OK;
    // VariantCopy frees what value held and then duplicates the string, so the caller must pass an
    // initialised VARIANT and ends up owning its own copy.
    return VariantCopy(value, &found->second);
  }
  HRESULT Write(LPCOLESTR, VARIANT*) override { return E_NOTIMPL; }

 private:
  std::map<std::u16string, VARIANT> values_;
  HRESULT readResult_ = S_OK;
};

inline ComPtr<TestBag> BagNaming(const std::u16string& device) {
  ComPtr<TestBag> bag = com::MakeComObject<TestBag>();
  bag->PutString(u"VCapName", device);
  return bag;
}

// The camera comes back not yet bound to a device; LoadCamera does that. A function that returns a
// value can't use ASSERT, so a failed creation is only reported here and the caller gets a null
// pointer.
inline ComPtr<IBaseFilter> NewCamera() {
  ComPtr<IBaseFilter> camera;
  EXPECT_EQ(S_OK, CreateVideoCapture(IID_IBaseFilter, camera.PutVoid()));
  return camera;
}

inline HRESULT LoadCamera(IBaseFilter* camera, const std::u16string& device) {
  ComPtr<IPersistPropertyBag> persist;
  HRESULT hr = camera->QueryInterface(IID_IPersistPropertyBag, persist.PutVoid());
  if (FAILED(hr)) return hr;
  return persist->Load(BagNaming(device).Get(), nullptr);
}

inline ComPtr<IPin> PinNamed(IBaseFilter* filter, const char16_t* name) {
  ComPtr<IPin> pin;
  filter->FindPin(name, pin.Put());
  return pin;
}

// PutVoid is untyped, so the compiler can't tell when Interface and iid disagree; callers must
// pass a matching pair. An interface the object lacks gives null.
template <class Interface>
ComPtr<Interface> Query(IUnknown* object, REFIID iid) {
  ComPtr<Interface> result;
  object->QueryInterface(iid, result.PutVoid());
  return result;
}

// A loaded camera "CAM1:" at its defaults in a graph, each pin connected to its own FrameSink.
class CameraGraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(S_OK, LoadCamera(camera.Get(), u"CAM1:"));
    ASSERT_EQ(S_OK, CreateFilterGraph(IID_IGraphBuilder, graph.PutVoid()));
    control = Query<IMediaControl>(graph.Get(), IID_IMediaControl);
    ASSERT_TRUE(control);
    ASSERT_EQ(S_OK, graph->AddFilter(camera.Get(), u"VideoCapture"));
    // The sinks share one name, and AddFilter answers a name already taken with a success code
    // other than S_OK, so the check accepts any non-negative result.
    for (FrameSink* sink : {preview.Get(), capture.Get(), still.Get()}) ASSERT_GE(graph->AddFilter(sink, u"Sink"), 0);
  }
  void TearDown() override {
    // The sinks let go first: one that blocks in Receive holds up the sender's thread, and Stop
    // could then wait for that thread without end. control is null when SetUp failed early.
    for (FrameSink* sink : {preview.Get(), capture.Get(), still.Get()}) sink->LetGo();
    if (control) control->Stop();
  }

  // Connects every pin to its sink (after any SetFormat the test made).
  void Connect() {
    ASSERT_EQ(S_OK, graph->ConnectDirect(PreviewPin().Get(), preview->Input(), nullptr));
    ASSERT_EQ(S_OK, graph->ConnectDirect(CapturePin().Get(), capture->Input(), nullptr));
    ASSERT_EQ(S_OK, graph->ConnectDirect(StillPin().Get(), still->Input(), nullptr));
  }
  void ConnectAndRun() {
    Connect();
    ASSERT_TRUE(SUCCEEDED(control->Run()));
  }

  ComPtr<IPin> PreviewPin() { return PinNamed(camera.Get(), u"Preview"); }
  ComPtr<IPin> CapturePin() { return PinNamed(camera.Get(), u"Capture"); }
  ComPtr<IPin> StillPin() { return PinNamed(camera.Get(), u"Still"); }
  HRESULT TriggerStill() {
    return Query<IAMVideoControl>(camera.Get(), IID_IAMVideoControl)->SetMode(StillPin().Get(), VideoControlFlag_Trigger);
  }

  DeviceStatesReset states;  // each test starts the camera at its defaults and leaves it so
  // Members are built top down and destroyed in reverse, so the device table is in place before
  // NewCamera runs and stays until the camera member has let go.
  ombrix::kernel::testing::DeviceTableOverride devices{DEVCLASS_CAMERA_GUID, {u"CAM1:"}};
  ComPtr<IBaseFilter> camera = NewCamera();
  ComPtr<IGraphBuilder> graph;
  ComPtr<IMediaControl> control;
  ComPtr<FrameSink> preview = MakeFilter<FrameSink>();
  ComPtr<FrameSink> capture = MakeFilter<FrameSink>();
  ComPtr<FrameSink> still = MakeFilter<FrameSink>();
};

}  // namespace ombrix::media::camera::testing
