// RenderStream in the shapes a capture application uses: preview to a given renderer or to a new
// default one, capture through a buffering filter and an encoder to the mux, audio capture with a
// null category, stills straight to their sink; a smart tee for a source without a preview pin;
// and failures that leave the graph as it was.
#include "tests/media/graph/builder_fixture.h"

namespace ombrix::media::testing {
namespace {

using ::testing::ElementsAre;

// Asks the capture graph builder for one stream at a time, by pin category and media type, and
// follows the resulting chain from pin to pin through Peer(). The camera comes from AddCamera,
// which a test must call before it uses the member. The doubles named converters, renderers,
// bufferings and tees record what the builder or the graph created, so a test can tell such
// filters from those it added itself. FilterNames gives the graph's contents in the order they
// were added.
class RenderStream : public BuilderTest {
 protected:
  void AddCamera(bool withPreview = true) { camera = Add(CameraDefinition(withPreview), u"VideoCapture"); }

  ComPtr<TestFilter> camera;
};

TEST_F(RenderStream, PreviewReachesTheGivenRendererThroughTheApplicationsConverter) {
  AddCamera();
  ComPtr<TestFilter> renderer = Add(RendererDefinition(), u"VideoRenderer");
  ComPtr<TestFilter> converter = Add(ConverterDefinition(), u"Color Converter");
  // No intermediate filter is named here. The converter is found because it is already in the
  // graph, and the last check shows that no second one was added.
  ASSERT_EQ(cgb->RenderStream(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, Source(camera), nullptr, renderer.Get()), S_OK);
  EXPECT_EQ(camera->PinNamed(u"Preview")->Peer(), static_cast<IPin*>(converter->Pin(0)));
  EXPECT_EQ(converter->Pin(1)->Peer(), static_cast<IPin*>(renderer->Pin(0)));
  EXPECT_THAT(FilterNames(), ElementsAre(u"VideoCapture", u"VideoRenderer", u"Color Converter"));
}

TEST_F(RenderStream, PreviewWithoutASinkEndsInANewVideoRenderer) {
  AddCamera();
  ASSERT_EQ(cgb->RenderStream(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, Source(camera), nullptr, nullptr), S_OK);
  // The renderer comes before the converter because it is added first, as the target; the
  // converter joins only once the two turn out not to connect directly.
  EXPECT_THAT(FilterNames(), ElementsAre(u"VideoCapture", u"Video Renderer", u"Color Converter"));
  EXPECT_EQ(Find(u"Video Renderer"), ComPtr<IBaseFilter>(renderers.Last()));
  EXPECT_EQ(converters.Last()->Pin(1)->Peer(), static_cast<IPin*>(renderers.Last()->Pin(0)));
}

TEST_F(RenderStream, AnIntermediateFilterIsUsedAsItIs) {
  AddCamera();
  ComPtr<TestFilter> converter = Add(ConverterDefinition(), u"Color Converter");
  // The converter is passed as the intermediate filter, so the stream must enter and leave through
  // it, and only the renderer at the end is new.
  ASSERT_EQ(cgb->RenderStream(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, Source(camera), converter.Get(), nullptr), S_OK);
  EXPECT_EQ(camera->PinNamed(u"Preview")->Peer(), static_cast<IPin*>(converter->Pin(0)));
  EXPECT_EQ(converter->Pin(1)->Peer(), static_cast<IPin*>(renderers.Last()->Pin(0)));
  EXPECT_TRUE(converters.Made().empty());
}

TEST_F(RenderStream, CaptureGoesThroughABufferingFilterAndTheEncoderToANewMuxInput) {
  AddCamera();
  ComPtr<TestFilter> encoder = Add(EncoderDefinition(), u"Video Encoder");
  ComPtr<TestFilter> mux = Add(MuxDefinition(), u"ASF Mux");
  // The buffering filter is not asked for; the capture category brings it in. The chain is camera,
  // buffering filter, encoder, mux, which keeps the buffer on the raw side of the encoder.
  ASSERT_EQ(cgb->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, Source(camera), encoder.Get(), mux.Get()), S_OK);

  TestFilter* buffering = bufferings.Last();
  ASSERT_NE(buffering, nullptr);
  EXPECT_EQ(buffering->NameInGraph(), u"Buffering Filter");
  EXPECT_EQ(camera->PinNamed(u"Capture")->Peer(), static_cast<IPin*>(buffering->Pin(0)));
  EXPECT_EQ(buffering->Pin(1)->Peer(), static_cast<IPin*>(encoder->Pin(0)));
  EXPECT_EQ(encoder->Pin(1)->Peer(), static_cast<IPin*>(mux->Pin(0)));
  EXPECT_EQ(mux->PinCount(), 2u);  // the mux grew a free input for the next stream
}

TEST_F(RenderStream, AudioWithANullCategoryGetsItsBufferingFilterToo) {
  ComPtr<TestFilter> audio = Add(AudioDefinition(), u"AudioCapture");
  ComPtr<TestFilter> mux = Add(MuxDefinition(), u"ASF Mux");
  // With a null category the media type alone has to pick the pin, and the stream is still
  // buffered like a capture stream.
  ASSERT_EQ(cgb->RenderStream(nullptr, &MEDIATYPE_Audio, Source(audio), nullptr, mux.Get()), S_OK);
  TestFilter* buffering = bufferings.Last();
  ASSERT_NE(buffering, nullptr);
  EXPECT_EQ(audio->Pin(0)->Peer(), static_cast<IPin*>(buffering->Pin(0)));
  EXPECT_EQ(buffering->Pin(1)->Peer(), static_cast<IPin*>(mux->Pin(0)));
  // The mux input takes more than one kind of stream, so the type it carries is checked as well as
  // the connection.
  EXPECT_TRUE(mux->Pin(0)->Carried()->major == MEDIATYPE_Audio);
}

TEST_F(RenderStream, StillsGoStraightToTheirSinkWithoutBuffering) {
  AddCamera();
  ComPtr<TestFilter> sink = Add(StillSinkDefinition(), u"Image Sink Filter");
  ASSERT_EQ(cgb->RenderStream(&PIN_CATEGORY_STILL, &MEDIATYPE_Video, Source(camera), nullptr, sink.Get()), S_OK);
  EXPECT_EQ(camera->PinNamed(u"Still")->Peer(), static_cast<IPin*>(sink->Pin(0)));
  EXPECT_TRUE(bufferings.Made().empty());
}

TEST_F(RenderStream, ASourceWithoutAPreviewPinGetsASmartTeeThatAlsoCarriesCapture) {
  AddCamera(/*withPreview=*/false);
  ComPtr<TestFilter> renderer = Add(RendererDefinition(), u"VideoRenderer");
  ComPtr<TestFilter> encoder = Add(EncoderDefinition(), u"Video Encoder");
  ComPtr<TestFilter> mux = Add(MuxDefinition(), u"ASF Mux");
  // The camera has no preview pin, so the request is met by putting a tee on its capture pin and
  // previewing from the tee.
  ASSERT_EQ(cgb->RenderStream(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, Source(camera), nullptr, renderer.Get()), S_OK);
  TestFilter* tee = tees.Last();
  ASSERT_NE(tee, nullptr);
  EXPECT_EQ(Find(u"SmartTee"), ComPtr<IBaseFilter>(tee));
  EXPECT_EQ(camera->PinNamed(u"Capture")->Peer(), static_cast<IPin*>(tee->PinNamed(u"Input")));
  // No converter was added by hand, so the tee's preview output reaches the renderer through a new
  // one. A preview gets no buffering filter, even when it starts at a capture pin.
  EXPECT_EQ(tee->PinNamed(u"Preview")->Peer(), static_cast<IPin*>(converters.Last()->Pin(0)));
  EXPECT_TRUE(bufferings.Made().empty());

  ASSERT_EQ(cgb->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, Source(camera), encoder.Get(), mux.Get()), S_OK);
  // The camera's capture pin now feeds the tee, so the capture stream has to start at the tee's
  // own Capture output. A second tee would have no free camera pin to connect to.
  EXPECT_EQ(tees.Made().size(), 1u);
  EXPECT_EQ(tee->PinNamed(u"Capture")->Peer(), static_cast<IPin*>(bufferings.Last()->Pin(0)));
  EXPECT_EQ(encoder->Pin(1)->Peer(), static_cast<IPin*>(mux->Pin(0)));
}

TEST_F(RenderStream, FailuresLeaveTheGraphAsItWas) {
  AddCamera();
  ComPtr<TestFilter> audio = Add(AudioDefinition(), u"AudioCapture");
  ComPtr<TestFilter> mux = Add(MuxDefinition(), u"ASF Mux");
  // Taken after the camera, audio source and mux are in, so equal names later mean that every
  // filter added by a failed call is gone.
  std::vector<std::u16string> before = FilterNames();

  // Raw video cannot go into the mux, not even through a new converter.
  EXPECT_LT(cgb->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, Source(camera), nullptr, mux.Get()), 0);
  EXPECT_EQ(FilterNames(), before);
  EXPECT_EQ(camera->PinNamed(u"Capture")->Peer(), nullptr);
  // One buffering filter was created for the attempt, and its null graph shows that it was removed
  // again rather than never tried.
  EXPECT_EQ(bufferings.Made().size(), 1u);
  EXPECT_EQ(bufferings.Last()->Graph(), nullptr);

  // There is no audio renderer.
  EXPECT_EQ(cgb->RenderStream(nullptr, &MEDIATYPE_Audio, Source(audio), nullptr, nullptr), VFW_E_CANNOT_RENDER);
  // The same list still holds, so nothing from either failed call has stayed in the graph.
  EXPECT_EQ(FilterNames(), before);
  EXPECT_EQ(audio->Pin(0)->Peer(), nullptr);

  // No such pin, or one already taken.
  EXPECT_EQ(cgb->RenderStream(&PIN_CATEGORY_STILL, &MEDIATYPE_Audio, Source(camera), nullptr, mux.Get()), VFW_E_NOT_FOUND);
  ComPtr<TestFilter> sink = Add(StillSinkDefinition(), u"Image Sink Filter");
  // This first request succeeds and takes the still pin, which lets the next one tell a taken pin
  // from a missing one: VFW_E_ALREADY_CONNECTED instead of VFW_E_NOT_FOUND.
  ASSERT_EQ(cgb->RenderStream(&PIN_CATEGORY_STILL, &MEDIATYPE_Video, Source(camera), nullptr, sink.Get()), S_OK);
  EXPECT_EQ(cgb->RenderStream(&PIN_CATEGORY_STILL, &MEDIATYPE_Video, Source(camera), nullptr, sink.Get()),
            VFW_E_ALREADY_CONNECTED);
}

TEST_F(RenderStream, NeedsAGraph) {
  // Made without the fixture's builder, and SetFiltergraph is not called on it, so both calls
  // below must give E_UNEXPECTED.
  ComPtr<ICaptureGraphBuilder2> lone;
  CreateCaptureGraphBuilder(IID_ICaptureGraphBuilder2, lone.PutVoid());
  ComPtr<TestFilter> audio = MakeFilter(AudioDefinition());
  EXPECT_EQ(lone->RenderStream(nullptr, nullptr, Source(audio), nullptr, nullptr), E_UNEXPECTED);
  // A marker that is not null and is never dereferenced. It shows that GetFiltergraph clears the
  // output even when it fails, so a caller is not left with a stale pointer.
  IGraphBuilder* graph = reinterpret_cast<IGraphBuilder*>(0x1);
  EXPECT_EQ(lone->GetFiltergraph(&graph), E_UNEXPECTED);
  EXPECT_EQ(graph, nullptr);
}

}  // namespace
}  // namespace ombrix::media::testing
