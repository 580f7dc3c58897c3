// CaptureWorld: a framework with a default graph of doubles built and running, its event recorder
// started on the graph's scripted events, and the log and debug output emptied of the building, so
// a test of stills or recordings sees only its own calls and lines. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "capture/capture_framework.h"
#include "platform/kernel/debug_output.h"
#include "tests/capture/framework/capture_framework_inspector.h"
#include "tests/capture/framework/graph_world.h"

namespace ombrix::capture::testing {

class CaptureWorld {
 public:
  explicit CaptureWorld(CCaptureFramework& framework) : framework_(framework), world(framework) {}
  ~CaptureWorld() { framework_.Cleanup(); }

  // Builds and runs the graph with flags; false when that failed.
  bool Build(ComponentFlags flags) {
    const RECT rect{0, 26, 0, 0};
    const bool built = SUCCEEDED(framework_.Init(reinterpret_cast<HWND>(0x1234), &rect, flags)) &&
                       SUCCEEDED(framework_.RunGraph());
    world.log.Clear();
    world.builder->controlTimes.clear();
    output.Clear();
    return built;
  }
  // Queues an event and returns once the recorder has recorded it (it is then already there when
  // the code under test begins to wait). Moves the recorder's read cursor past it.
  bool Deliver(LONG code, LONG_PTR param1, LONG_PTR param2) {
    world.graph->events.Push({code, param1, param2});
    LONG c = 0;
    LONG_PTR p1 = 0, p2 = 0;
    return SUCCEEDED(inspect.EventRecorder().ReadNextEvent(&c, &p1, &p2, 10000)) && c == code;
  }
  // Nothing can be recorded any more: every wait ends at once with its time-out result.
  void StopRecorder() { inspect.EventRecorder().Stop(); }
  // The logged calls that begin with one of the prefixes, in order.
  std::vector<std::string> Calls(std::initializer_list<const char*> prefixes) const {
    std::vector<std::string> calls;
    for (const std::string& call : world.log.Calls())
      for (const char* prefix : prefixes)
        if (call.rfind(prefix, 0) == 0) calls.push_back(call);
    return calls;
  }

 private:
  CCaptureFramework& framework_;

 public:
  GraphWorld world;
  CaptureFrameworkInspector inspect{framework_};
  ombrix::kernel::testing::DebugOutputCapture output;
};

}  // namespace ombrix::capture::testing
