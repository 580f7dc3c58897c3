// GraphWorld: a complete set of graph doubles registered over the platform's CLSIDs for as long
// as the world lives, and a camera list holding "CAM1:" for the framework under test. Tests
// change a double (refuse an interface, fail a call) before Init creates it. The registry is
// back at its seed when the world starts and ends. Main thread only.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "capture/capture_framework.h"
#include "platform/com/class_registry.h"
#include "tests/capture/framework/graph_doubles.h"

namespace ombrix::capture::testing {

class GraphWorld {
 public:
  explicit GraphWorld(CCaptureFramework& framework);
  ~GraphWorld();
  GraphWorld(const GraphWorld&) = delete;
  GraphWorld& operator=(const GraphWorld&) = delete;

  // Creating clsid fails with hr (from now on).
  void FailCreation(REFCLSID clsid, HRESULT hr = E_FAIL);
  // The names the graph was given, in order.
  std::vector<std::u16string> GraphNames() const;

  CallLog log;
  ComPtr<FakeGraph> graph;
  ComPtr<FakeBuilder> builder;
  ComPtr<FakeCamera> camera;
  ComPtr<FakeAudioCapture> audio;
  ComPtr<FakeStillSink> sink;
  ComPtr<FakeRenderer> renderer;
  ComPtr<PlainFilter> converter;
  ComPtr<FakeEncoderHost> encoder;

 private:
  void Register(REFCLSID clsid, IUnknown* object);

  std::vector<std::pair<CLSID, HRESULT>> failures_;
  std::vector<std::unique_ptr<ombrix::com::ScopedClassOverride>> overrides_;
};

}  // namespace ombrix::capture::testing
