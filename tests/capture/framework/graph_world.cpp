/*
 * Puts prepared graph doubles in place of the platform's COM classes. The constructor builds them
 * around one shared call log and overrides their CLSIDs, so whatever the framework creates is the
 * very object the test holds and can adjust or read. Creation failures are looked up at the moment
 * of creation, so they can be added after the world is built.
 */
#include "tests/capture/framework/graph_world.h"

#include "media/base/builder_filters.h"
#include "platform/registry/registry.h"
#include "tests/capture/framework/capture_framework_inspector.h"

class DeviceNameListInspector {
 public:
  static void Fill(CDeviceNameList& list, const WCHAR* name) {
    // Clearing first leaves the list with exactly this one name, at index 0.
    list.Clear();
    list.Append(name, WcsLen(name));
  }
};

namespace ombrix::capture::testing {
namespace {

// Attach does not count the reference it takes, so AddRef adds the one that held will release.
template <class T>
ComPtr<T> Make(T* object) {
  ComPtr<T> held;
  held.Attach(object);
  held->AddRef();
  return held;
}

}  // namespace

GraphWorld::GraphWorld(CCaptureFramework& framework)
    : graph(Make(new FakeGraph(log))),
      builder(Make(new FakeBuilder(log))),
      camera(Make(new FakeCamera(log))),
      audio(Make(new FakeAudioCapture(log))),
      sink(Make(new FakeStillSink(log))),
      renderer(Make(new FakeRenderer(log))),
      converter(Make(new PlainFilter(log, u"Color Converter"))),
      encoder(Make(new FakeEncoderHost(log))) {
  ombrix::registry::testing::ResetRegistry();
  CaptureFrameworkInspector inspect(framework);
  DeviceNameListInspector::Fill(inspect.CameraList(), u"CAM1:");
  // A fresh framework has -1 here; 0 picks the "CAM1:" entry just added.
  inspect.SelectedCamera() = 0;
  Register(CLSID_FilterGraph, static_cast<IGraphBuilder*>(graph.Get()));
  Register(CLSID_CaptureGraphBuilder, builder.Get());
  Register(CLSID_VideoCapture, static_cast<IBaseFilter*>(camera.Get()));
  Register(CLSID_AudioRecord, static_cast<IBaseFilter*>(audio.Get()));
  Register(CLSID_IMGSinkFilter, static_cast<IBaseFilter*>(sink.Get()));
  Register(CLSID_VideoRenderer, static_cast<IBaseFilter*>(renderer.Get()));
  Register(CLSID_Colour, static_cast<IBaseFilter*>(converter.Get()));
  Register(CLSID_DMOWrapperFilter, static_cast<IBaseFilter*>(encoder.Get()));
}

GraphWorld::~GraphWorld() {
  // The overrides hold this and raw object pointers, so they go while the doubles and the failure
  // list still exist.
  overrides_.clear();
  ombrix::registry::testing::ResetRegistry();
}

void GraphWorld::Register(REFCLSID clsid, IUnknown* object) {
  overrides_.push_back(std::make_unique<ombrix::com::ScopedClassOverride>(
      clsid, [this, clsid, object](REFIID riid, void** ppv) {
        // The first entry for a CLSID wins, so a second FailCreation for the same class does not
        // change its result.
        for (const auto& [failing, hr] : failures_) {
          if (failing == clsid) {
            *ppv = nullptr;
            return hr;
          }
        }
        // Repeated creations share one object, and an interface the double refuses makes the
        // creation fail.
        return object->QueryInterface(riid, ppv);
      }));
}

void GraphWorld::FailCreation(REFCLSID clsid, HRESULT hr) { failures_.emplace_back(clsid, hr); }

std::vector<std::u16string> GraphWorld::GraphNames() const {
  std::vector<std::u16string> names;
  for (const auto& [name, filter] : graph->filters) names.push_back(name);
  return names;
}

}  // namespace ombrix::capture::testing
