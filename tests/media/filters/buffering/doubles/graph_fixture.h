// A filter graph for filter tests: the test thread joins the object model, the graph is made with
// its control and event interfaces, and events are read with a bounded wait. Each test adds its
// filters and connects them directly.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "media/base/graph.h"
#include "media/base/media_event.h"
#include "platform/com/apartment.h"
#include "platform/com/com_ptr.h"

namespace ombrix::media::testing {

struct GraphEvent {
  LONG code;
  LONG_PTR param1;
  LONG_PTR param2;
};

class FilterGraphTest : public ::testing::Test {
 protected:
  FilterGraphTest();
  ~FilterGraphTest() override;

  void Add(IBaseFilter* filter, LPCWSTR name);
  void Connect(IPin* out, IPin* in);
  // The filter's pin with this id.
  static ComPtr<IPin> PinOf(IBaseFilter* filter, LPCWSTR id);

  // The next `count` events of `code` (others are skipped), waiting at most `timeout` in all;
  // fewer when they do not come.
  std::vector<GraphEvent> EventsOf(LONG code, std::size_t count,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Every event already queued (no wait), of any code.
  std::vector<GraphEvent> PendingEvents();

  ComPtr<IGraphBuilder> graph;
  ComPtr<IMediaControl> control;
  ComPtr<IMediaEvent> events;

 private:
  bool TakeEvent(GraphEvent* event, LONG timeoutMs);
  std::vector<GraphEvent> skipped_;
};

}  // namespace ombrix::media::testing
