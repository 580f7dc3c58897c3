// The ASF header the multiplexer is given, the diagnostics step with every switch off, and the
// graph dump.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture/capture_framework.h"
#include "platform/kernel/debug_output.h"
#include "tests/capture/framework/capture_framework_inspector.h"
#include "tests/capture/framework/graph_doubles.h"

namespace {

using ombrix::capture::testing::CallLog;
using ombrix::capture::testing::FakeGraph;
using ombrix::capture::testing::FakeMux;
using ombrix::capture::testing::FakePin;
using ombrix::capture::testing::PlainFilter;
using ombrix::kernel::testing::DebugOutputCapture;
using Texts = std::vector<std::u16string>;

// Attach takes the pointer without counting a reference, so the AddRef supplies the one that held
// gives back when it is released or destroyed.
template <class T>
ComPtr<T> Make(T* object) {
  ComPtr<T> held;
  held.Attach(object);
  held->AddRef();
  return held;
}

// With neither capture filter set there is no stream to describe, and the call must still succeed.
// Comparing the whole log checks the order of the attributes and also that the multiplexer got no
// further logged call.
TEST(ConfigureAsfTest, WithoutCaptureFiltersOnlyTheAttributesGoIn) {
  CallLog log;
  ComPtr<FakeMux> mux = Make(new FakeMux(log));
  CCaptureFramework framework;
  CaptureFrameworkInspector inspect(framework);
  inspect.Mux() = static_cast<IBaseFilter*>(mux.Get());
  EXPECT_EQ(framework.ConfigureASF(), S_OK);
  EXPECT_EQ(log.Calls(), (std::vector<std::string>{"Attribute title=Title of the ASF File 0 010",
                                                   "Attribute author=Author of the ASF File 0 010",
                                                   "Attribute copyright=Copyright of the ASF File 0 010",
                                                   "Attribute description=Description of the ASF File 0 010",
                                                   "Attribute rating=Rating of the ASF File 0 010",
                                                   "Attribute WMFSDKVersion=8.00.00.4486 26 010",
                                                   "Attribute WMFSDKNeeded=0.0.0.0000 22 010"}));
  // Takes the double out of the framework before the framework's destructor runs, so that teardown
  // finds no multiplexer. The local mux still holds its own reference, and log outlives both
  // because it was declared first.
  inspect.Mux().Reset();
}

TEST(ConfigureAsfTest, NeedsAMultiplexerWithAHeader) {
  CCaptureFramework framework;
  CaptureFrameworkInspector inspect(framework);
  DebugOutputCapture output;
  // First refusal: no multiplexer is set at all, which gives the general E_FAIL.
  EXPECT_EQ(framework.ConfigureASF(), E_FAIL);
  CallLog log;
  ComPtr<FakeMux> mux = Make(new FakeMux(log));
  // Second refusal: the multiplexer is there but denies the header interface, and its
  // E_NOINTERFACE comes back instead of E_FAIL.
  mux->refused.push_back(IID_IWMHeaderInfo3);
  inspect.Mux() = static_cast<IBaseFilter*>(mux.Get());
  EXPECT_EQ(framework.ConfigureASF(), E_NOINTERFACE);
  EXPECT_EQ(output.Texts(), (Texts{u"CCaptureFramework: Core components needed for ConfigureASF unavailable.\r\n",
                                   u"CCaptureFramework: Retrieving the WMHeaderInfo pointer failed.\r\n"}));
  inspect.Mux().Reset();
}

TEST(DiagnosticsTest, WithEverySwitchOffNothingIsInserted) {
  CCaptureFramework framework;
  DebugOutputCapture output;
  // No graph has been built here, so S_OK also shows that the step needs none while the switches
  // are off.
  EXPECT_EQ(framework.InsertDiagnosticsFilters(), S_OK);
  EXPECT_TRUE(output.Texts().empty());
}

TEST(DiagnosticsTest, DumpWritesEveryFilterAndItsPins) {
  CallLog log;
  ComPtr<FakeGraph> graph = Make(new FakeGraph(log));
  CCaptureFramework framework;
  CaptureFrameworkInspector inspect(framework);
  inspect.Graph() = static_cast<IGraphBuilder*>(graph.Get());
  DebugOutputCapture output;
  // The capture is not cleared after this call, so the full comparison further down also proves
  // that the failing dump wrote nothing.
  EXPECT_EQ(framework.DumpGraph(), E_FAIL);  // no first filter

  ComPtr<PlainFilter> camera = Make(new PlainFilter(log, u"VideoCapture"));
  ComPtr<PlainFilter> renderer = Make(new PlainFilter(log, u"VideoRenderer"));
  ComPtr<FakePin> capture = Make(new FakePin(nullptr, PINDIR_OUTPUT, u"Capture"));
  ComPtr<FakePin> still = Make(new FakePin(nullptr, PINDIR_OUTPUT, u"Still"));
  ComPtr<FakePin> input = Make(new FakePin(nullptr, PINDIR_INPUT, u"In"));
  // Just one side of the connection gets a peer. A pin's state is read from that pin alone, so
  // Capture is reported as connected while In, whose own peer is empty, is reported as
  // unconnected.
  capture->peer = static_cast<IPin*>(input.Get());
  camera->pins = {capture, still};
  renderer->pins = {input};
  // The dump follows the order in which the filters are added here, and within a filter the order
  // of its pins, so changing either changes the expected lines.
  graph->AddFilter(camera.Get(), u"VideoCapture");
  graph->AddFilter(renderer.Get(), u"VideoRenderer");
  EXPECT_EQ(framework.DumpGraph(), S_OK);
  EXPECT_EQ(output.Texts(), (Texts{u"Filter VideoCapture\r\n", u"    Pin(OUTPUT) Capture - Connected\r\n",
                                   u"    Pin(OUTPUT) Still - Unconnected\r\n", u"Filter VideoRenderer\r\n",
                                   u"    Pin(INPUT) In - Unconnected\r\n"}));
  // The filters hold their pins and Capture holds its peer. These links are undone by hand, and
  // then the framework gives up the graph before its destructor could work on it.
  capture->peer.Reset();
  camera->pins.clear();
  renderer->pins.clear();
  inspect.Graph().Reset();
}

}  // namespace
