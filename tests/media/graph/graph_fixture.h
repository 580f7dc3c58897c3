// Fixture for the graph and builder tests: the test thread joins the object model, a new graph
// (and its control, event and seeking interfaces), a state log shared by the test filters, and
// class doubles that count what the graph or builder created through the class registry.
#pragma once

#include <memory>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "media/base/media_event.h"
#include "media/base/seeking.h"
#include "media/graph/filter_graph.h"
#include "platform/com/apartment.h"
#include "platform/com/class_registry.h"
#include "tests/media/graph/test_filter.h"

namespace ombrix::media::testing {

template <class I>
ComPtr<I> Query(IUnknown* object, REFIID iid) {
  ComPtr<I> result;
  if (object) object->QueryInterface(iid, result.PutVoid());
  return result;
}

// Puts a TestFilter of `definition` under `clsid` while it lives and keeps every one it made.
class FilterDouble {
 public:
  FilterDouble(REFCLSID clsid, FilterDefinition definition, StateLog* log = nullptr)
      : override_(clsid, [this, definition, log](REFIID riid, void** ppv) {
          ComPtr<TestFilter> filter = MakeFilter(definition, log);
          made_.push_back(filter);
          return filter->QueryInterface(riid, ppv);
        }) {}
  const std::vector<ComPtr<TestFilter>>& Made() const { return made_; }
  TestFilter* Last() const { return made_.empty() ? nullptr : made_.back().Get(); }

 private:
  std::vector<ComPtr<TestFilter>> made_;
  com::ScopedClassOverride override_;
};

class GraphTest : public ::testing::Test {
 protected:
  GraphTest() {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    CreateFilterGraph(IID_IGraphBuilder, builder.PutVoid());
    control = Query<IMediaControl>(builder.Get(), IID_IMediaControl);
    events = Query<IMediaEvent>(builder.Get(), IID_IMediaEvent);
    seeking = Query<IMediaSeeking>(builder.Get(), IID_IMediaSeeking);
  }
  ~GraphTest() override {
    ReleaseGraph();
    CoUninitialize();
  }

  // Drops every reference the fixture holds on the graph, so it goes.
  void ReleaseGraph() {
    seeking.Reset();
    events.Reset();
    control.Reset();
    builder.Reset();
  }

  // A new test filter added under `name`.
  ComPtr<TestFilter> Add(FilterDefinition definition, LPCWSTR name) {
    ComPtr<TestFilter> filter = MakeFilter(std::move(definition), &log);
    EXPECT_TRUE(SUCCEEDED(builder->AddFilter(filter.Get(), name)));
    return filter;
  }
  ComPtr<IBaseFilter> Find(LPCWSTR name) {
    ComPtr<IBaseFilter> filter;
    builder->FindFilterByName(name, filter.Put());
    return filter;
  }
  OAFilterState StateAfter(LONG msTimeout = 10000, HRESULT* hr = nullptr) {
    OAFilterState state = -1;
    HRESULT result = control->GetState(msTimeout, &state);
    if (hr) *hr = result;
    return state;
  }

  StateLog log;
  ComPtr<IGraphBuilder> builder;
  ComPtr<IMediaControl> control;
  ComPtr<IMediaEvent> events;
  ComPtr<IMediaSeeking> seeking;
};

}  // namespace ombrix::media::testing
