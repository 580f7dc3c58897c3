// Fixture for the capture graph builder tests: a graph with a builder on it and doubles under every
// class the builder creates (converter, default renderer, smart tee, buffering filter, mux).
#pragma once

#include "media/base/builder_filters.h"
#include "media/base/camera.h"
#include "media/base/renderer.h"
#include "media/base/sinks.h"
#include "media/graph/capture_graph_builder.h"
#include "media/graph/pin_queries.h"
#include "tests/media/graph/graph_fixture.h"

namespace ombrix::media::testing {

class BuilderTest : public GraphTest {
 protected:
  BuilderTest()
      : converters(CLSID_Colour, ConverterDefinition()),
        renderers(CLSID_VideoRenderer, RendererDefinition()),
        tees(CLSID_SmartTee, SmartTeeDefinition()),
        bufferings(CLSID_BufferingFilter, BufferingDefinition()),
        muxes(CLSID_AsfMux, MuxDefinition()) {
    CreateCaptureGraphBuilder(IID_ICaptureGraphBuilder2, cgb.PutVoid());
    cgb->SetFiltergraph(builder.Get());
  }
  ~BuilderTest() override { cgb.Reset(); }

  std::vector<std::u16string> FilterNames() {
    std::vector<std::u16string> names;
    for (const ComPtr<IBaseFilter>& filter : FiltersOfGraph(builder.Get())) {
      FILTER_INFO info{};
      filter->QueryFilterInfo(&info);
      ComPtr<IFilterGraph> graph;
      graph.Attach(info.pGraph);
      names.emplace_back(info.achName);
    }
    return names;
  }
  // A test filter as RenderStream's source argument.
  static IUnknown* Source(const ComPtr<TestFilter>& filter) { return static_cast<IBaseFilter*>(filter.Get()); }

  FilterDouble converters, renderers, tees, bufferings, muxes;
  ComPtr<ICaptureGraphBuilder2> cgb;
};

}  // namespace ombrix::media::testing
