// Connect (intelligent connect) and Render: directly when the pins agree, else through a filter
// already in the graph, else through a new colour converter, which is taken out again when it
// does not help either.
#include "media/base/renderer.h"
#include "media/graph/pin_queries.h"
#include "tests/media/graph/graph_fixture.h"

namespace ombrix::media::testing {
namespace {

// Checks the ways the builder can join two pins, from a direct connection to one through a
// converter, and what stays behind when none works. The two FilterDouble members record the
// filters the graph creates for itself; filters a test adds with Add do not count in Made(). That
// difference tells a reused converter from a new one, and FilterCount shows whether a failed
// attempt left a filter in the graph.
class IntelligentConnect : public GraphTest {
 protected:
  IntelligentConnect()
      : converters(CLSID_Colour, ConverterDefinition()), renderers(CLSID_VideoRenderer, RendererDefinition()) {}

  size_t FilterCount() { return FiltersOfGraph(builder.Get()).size(); }

  FilterDouble converters;
  FilterDouble renderers;
};

TEST_F(IntelligentConnect, PinsThatAgreeConnectDirectly) {
  ComPtr<TestFilter> camera = Add(CameraDefinition(), u"VideoCapture");
  ComPtr<TestFilter> encoder = Add(EncoderDefinition(), u"Video Encoder");
  ASSERT_EQ(builder->Connect(camera->Pin(1), encoder->Pin(0)), S_OK);
  EXPECT_EQ(camera->Pin(1)->Peer(), static_cast<IPin*>(encoder->Pin(0)));
  EXPECT_TRUE(converters.Made().empty());
}

TEST_F(IntelligentConnect, GoesThroughAFreeFilterAlreadyInTheGraph) {
  ComPtr<TestFilter> camera = Add(CameraDefinition(), u"VideoCapture");
  ComPtr<TestFilter> renderer = Add(RendererDefinition(), u"VideoRenderer");
  ComPtr<TestFilter> encoder = Add(EncoderDefinition(), u"Video Encoder");  // free, but of no use
  ComPtr<TestFilter> converter = Add(ConverterDefinition(), u"Color Converter");

  ASSERT_EQ(builder->Connect(camera->Pin(0), renderer->Pin(0)), S_OK);
  EXPECT_EQ(camera->Pin(0)->Peer(), static_cast<IPin*>(converter->Pin(0)));
  EXPECT_EQ(converter->Pin(1)->Peer(), static_cast<IPin*>(renderer->Pin(0)));
  // The encoder was added before the converter but must end up unconnected: a filter that does not
  // lead to the renderer may not keep the stream.
  EXPECT_EQ(encoder->Pin(0)->Peer(), nullptr);
  EXPECT_TRUE(converters.Made().empty());
}

TEST_F(IntelligentConnect, AddsANewConverterWhenNothingInTheGraphServes) {
  ComPtr<TestFilter> camera = Add(CameraDefinition(), u"VideoCapture");
  ComPtr<TestFilter> renderer = Add(RendererDefinition(), u"VideoRenderer");
  ComPtr<TestFilter> taken = Add(ConverterDefinition(), u"Color Converter");
  // This uses up the only converter's input, so the next Connect cannot go through it.
  ASSERT_EQ(builder->Connect(camera->Pin(0), taken->Pin(0)), S_OK);

  ASSERT_EQ(builder->Connect(camera->Pin(1), renderer->Pin(0)), S_OK);
  ASSERT_EQ(converters.Made().size(), 1u);
  TestFilter* added = converters.Last();
  // The plain name belongs to the converter added above, so the new one gets a numbered name.
  EXPECT_EQ(added->NameInGraph(), u"Color Converter 0001");
  EXPECT_EQ(camera->Pin(1)->Peer(), static_cast<IPin*>(added->Pin(0)));
  EXPECT_EQ(added->Pin(1)->Peer(), static_cast<IPin*>(renderer->Pin(0)));
}

TEST_F(IntelligentConnect, AFailedConnectLeavesTheGraphAsItWas) {
  ComPtr<TestFilter> audio = Add(AudioDefinition(), u"AudioCapture");
  ComPtr<TestFilter> renderer = Add(RendererDefinition(), u"VideoRenderer");
  ComPtr<TestFilter> converter = Add(ConverterDefinition(), u"Color Converter");
  EXPECT_EQ(builder->Connect(audio->Pin(0), renderer->Pin(0)), VFW_E_CANNOT_CONNECT);
  EXPECT_EQ(audio->Pin(0)->Peer(), nullptr);
  EXPECT_EQ(converter->Pin(0)->Peer(), nullptr);
  // A new converter was made and then taken out: the graph still holds just the audio source, the
  // renderer and the first converter, and the new one no longer has a graph.
  EXPECT_EQ(converters.Made().size(), 1u);
  EXPECT_EQ(FilterCount(), 3u);
  EXPECT_EQ(converters.Last()->Graph(), nullptr);
}

TEST_F(IntelligentConnect, RenderEndsInANewDefaultRendererOrRemovesIt) {
  ComPtr<TestFilter> camera = Add(CameraDefinition(), u"VideoCapture");
  ASSERT_EQ(builder->Render(camera->Pin(0)), S_OK);
  ComPtr<IBaseFilter> renderer = Find(u"Video Renderer");
  ASSERT_TRUE(renderer);
  EXPECT_EQ(renderer, ComPtr<IBaseFilter>(renderers.Last()));
  EXPECT_EQ(renderers.Last()->Pin(0)->Peer(), static_cast<IPin*>(converters.Last()->Pin(1)));

  ComPtr<TestFilter> audio = Add(AudioDefinition(), u"AudioCapture");
  // Four filters by now: the camera, the renderer and converter that the first Render brought in,
  // and the audio source. The failing Render must leave no fifth one behind.
  size_t before = FilterCount();
  EXPECT_EQ(builder->Render(audio->Pin(0)), VFW_E_CANNOT_RENDER);
  EXPECT_EQ(FilterCount(), before);
}

}  // namespace
}  // namespace ombrix::media::testing
