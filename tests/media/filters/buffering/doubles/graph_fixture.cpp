/*
 * Gives each test its own graph in a multithreaded apartment and turns the graph's event queue
 * into vectors. EventsOf and PendingEvents both read through TakeEvent, and what EventsOf passes
 * over waits in skipped_ for the next PendingEvents.
 */
#include "graph_fixture.h"

#include "media/graph/filter_graph.h"

namespace ombrix::media::testing {

FilterGraphTest::FilterGraphTest() {
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  CreateFilterGraph(IID_IGraphBuilder, graph.PutVoid());
  if (graph) {
    graph->QueryInterface(IID_IMediaControl, control.PutVoid());
    graph->QueryInterface(IID_IMediaEvent, events.PutVoid());
  }
}

// Stops the graph before its interfaces are released, and releases them before CoUninitialize,
// because no COM reference may outlive the apartment.
FilterGraphTest::~FilterGraphTest() {
  if (control) control->Stop();
  events.Reset();
  control.Reset();
  graph.Reset();
  CoUninitialize();
}

void FilterGraphTest::Add(IBaseFilter* filter, LPCWSTR name) { ASSERT_TRUE(SUCCEEDED(graph->AddFilter(filter, name))); }

void FilterGraphTest::Connect(IPin* out, IPin* in) { ASSERT_EQ(graph->ConnectDirect(out, in, nullptr), S_OK); }

ComPtr<IPin> FilterGraphTest::PinOf(IBaseFilter* filter, LPCWSTR id) {
  ComPtr<IPin> pin;
  filter->FindPin(id, pin.Put());
  return pin;
}

bool FilterGraphTest::TakeEvent(GraphEvent* event, LONG timeoutMs) {
  if (FAILED(events->GetEvent(&event->code, &event->param1, &event->param2, timeoutMs))) return false;
  // The numbers stay readable after this, but a parameter that refers to a string or an object
  // must not be followed any more.
  events->FreeEventParams(event->code, event->param1, event->param2);
  return true;
}

std::vector<GraphEvent> FilterGraphTest::EventsOf(LONG code, std::size_t count, std::chrono::milliseconds timeout) {
  std::vector<GraphEvent> found;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  GraphEvent event{};
  while (found.size() < count) {
    // The remaining time shrinks with each event, so unrelated events cannot stretch the total
    // wait.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() < 0 || !TakeEvent(&event, static_cast<LONG>(left.count()))) break;
    (event.code == code ? found : skipped_).push_back(event);
  }
  return found;
}

std::vector<GraphEvent> FilterGraphTest::PendingEvents() {
  // Skipped events left the queue earlier, so they come first. EventsOf does not search them
  // again.
  std::vector<GraphEvent> pending = std::move(skipped_);
  skipped_.clear();
  GraphEvent event{};
  while (TakeEvent(&event, 0)) pending.push_back(event);
  return pending;
}

}  // namespace ombrix::media::testing
