// GraphLink: a filter's link to the graph it has joined: the graph and its IMediaEventSink, held
// weakly (no reference, so filter and graph form no cycle), and the name it was added under.
//
// Leaving (Join with a null graph) waits until every notification under way has returned, so a
// streaming thread never calls a graph that has let its filters go. Hence a graph must not make
// its filters leave from inside its own IMediaEventSink::Notify.
// Lifetime: a member of its filter. Threads: any thread; the lock guards the fields and is never
// held while the sink is called.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>

#include "media/base/event_sink.h"
#include "media/base/graph.h"
#include "platform/com/com_ptr.h"

namespace ombrix::media {

class GraphLink {
 public:
  // graph null: leave. The name is cut to MAX_FILTER_NAME - 1 characters; null is empty.
  void Join(IFilterGraph* graph, LPCWSTR name);
  // The graph with a new reference, or empty when not in a graph.
  ComPtr<IFilterGraph> Graph() const;
  std::u16string Name() const;

  // Hands the event to the graph; S_FALSE (the event dropped) when not in a graph or the graph
  // has no event sink.
  HRESULT Notify(LONG code, LONG_PTR param1, LONG_PTR param2);
  // The same with param1 a pin: the graph gets its own reference on it (released by
  // FreeEventParams); nothing is added when the event is dropped.
  HRESULT NotifyWithPin(LONG code, IPin* pin, LONG_PTR param2);

 private:
  // The sink, counted as in use until EndNotify; null when not in a graph.
  IMediaEventSink* BeginNotify();
  void EndNotify();

  mutable std::mutex mutex_;
  std::condition_variable idle_;
  IFilterGraph* graph_ = nullptr;    // weak
  IMediaEventSink* sink_ = nullptr;  // weak; part of the graph
  std::u16string name_;
  int notifying_ = 0;
};

}  // namespace ombrix::media
