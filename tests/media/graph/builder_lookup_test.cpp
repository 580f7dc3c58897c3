// FindInterface, FindPin and SetOutputFileName of the capture graph builder.
#include "tests/media/graph/builder_fixture.h"

namespace ombrix::media::testing {
namespace {

// Checks what the capture graph builder finds by pin category, search direction and pin
// attributes, and how it adds the file-writing mux. The lookup tests start with AddCamera; those
// that need a connected chain then call RenderCaptureToMux, which uses the camera and so must come
// second. Found reduces an interface result to an object pointer, which is compared by identity
// with the expected pin or filter. The output file tests need no camera and look at the mux double
// that the base fixture puts under the class.
class BuilderLookup : public BuilderTest {
 protected:
  // A camera that also answers IAMStreamConfig on the filter, so a lookup by pin category proves
  // it asked the right pin and not the filter.
  void AddCamera(bool withPreview = true) {
    FilterDefinition definition = CameraDefinition(withPreview);
    definition.answers = {IID_IAMStreamConfig};
    camera = Add(definition, u"VideoCapture");
  }
  // Connects camera, encoder and mux. The builder makes the buffering filter on the way itself, so
  // tests reach it through bufferings.Last() and not through a member here. It returns void
  // because ASSERT_EQ requires that.
  void RenderCaptureToMux() {
    encoder = Add(EncoderDefinition(), u"Video Encoder");
    mux = Add(MuxDefinition(), u"ASF Mux");
    ASSERT_EQ(cgb->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, Source(camera), encoder.Get(), mux.Get()),
              S_OK);
  }
  // FindInterface's result as the object it came from (test objects answer with their identity).
  IUnknown* Found(const GUID* category, const GUID* type, IBaseFilter* filter, REFIID iid, HRESULT* hr = nullptr) {
    // Starts as a non-null value, so a failing call that left it untouched would not pass for a
    // null result.
    void* out = reinterpret_cast<void*>(0x1);
    HRESULT result = cgb->FindInterface(category, type, filter, iid, &out);
    if (hr) *hr = result;
    ComPtr<IUnknown> held;
    // Attach takes over the reference that came with the result, so it is released when this
    // method returns.
    held.Attach(static_cast<IUnknown*>(out));
    return held.Get();  // still held by its filter
  }
  // The conversion to IUnknown* at the call does the work, giving both sides of a comparison the
  // same type. Callers first cast a filter to IBaseFilter, since a TestFilter is also an
  // IFileSinkFilter.
  static IUnknown* Identity(IUnknown* object) { return object; }

  ComPtr<TestFilter> camera, encoder, mux;
};

TEST_F(BuilderLookup, APinCategoryAsksThatPinAndNeverTheFilter) {
  AddCamera();
  struct Row {
    const GUID* category;
    std::u16string pin;
  };
  for (const Row& row : {Row{&PIN_CATEGORY_PREVIEW, u"Preview"}, Row{&PIN_CATEGORY_STILL, u"Still"},
                         Row{&PIN_CATEGORY_CAPTURE, u"Capture"}}) {
    IUnknown* found = Found(row.category, &MEDIATYPE_Video, camera.Get(), IID_IAMStreamConfig);
    EXPECT_EQ(found, Identity(static_cast<IPin*>(camera->PinNamed(row.pin))));
  }
}

TEST_F(BuilderLookup, APinCategoryTheFilterLacksFailsWithANullResult) {
  AddCamera(/*withPreview=*/false);
  HRESULT hr = S_OK;
  EXPECT_EQ(Found(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, camera.Get(), IID_IAMStreamConfig, &hr), nullptr);
  EXPECT_LT(hr, 0);
  // Here the category exists and only the media type is wrong: both have to match the same pin.
  EXPECT_EQ(Found(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Audio, camera.Get(), IID_IAMStreamConfig, &hr), nullptr);
  EXPECT_LT(hr, 0);
}

TEST_F(BuilderLookup, NoCategoryAsksTheFilterFirstThenItsPinsThenDownstream) {
  AddCamera();
  // The filter and its pins both answer this interface, so the result shows that the filter is
  // asked before them.
  EXPECT_EQ(Found(nullptr, nullptr, camera.Get(), IID_IAMStreamConfig), Identity(static_cast<IBaseFilter*>(camera.Get())));
  ComPtr<TestFilter> audio = Add(AudioDefinition(), u"AudioCapture");
  // This filter is added without the extra answer AddCamera gives, so the lookup moves on to its
  // pins.
  EXPECT_EQ(Found(nullptr, nullptr, audio.Get(), IID_IAMStreamConfig), Identity(static_cast<IPin*>(audio->Pin(0))));
  RenderCaptureToMux();
  EXPECT_EQ(Found(nullptr, nullptr, camera.Get(), IID_IBufferingFilter),
            Identity(static_cast<IBaseFilter*>(bufferings.Last())));
}

TEST_F(BuilderLookup, LookDownstreamAndUpstreamOnlyFollowTheConnections) {
  AddCamera();
  HRESULT hr = S_OK;
  // With nothing connected yet there is no path to follow, although the graph itself is in order.
  EXPECT_EQ(Found(&LOOK_DOWNSTREAM_ONLY, nullptr, camera.Get(), IID_IBufferingFilter, &hr), nullptr);
  EXPECT_EQ(hr, E_NOINTERFACE);
  RenderCaptureToMux();
  IUnknown* buffering = Identity(static_cast<IBaseFilter*>(bufferings.Last()));
  EXPECT_EQ(Found(&LOOK_DOWNSTREAM_ONLY, nullptr, camera.Get(), IID_IBufferingFilter), buffering);
  EXPECT_EQ(Found(&LOOK_UPSTREAM_ONLY, nullptr, mux.Get(), IID_IBufferingFilter), buffering);
  // The filter itself is not downstream of itself.
  EXPECT_EQ(Found(&LOOK_DOWNSTREAM_ONLY, nullptr, camera.Get(), IID_IAMStreamConfig), nullptr);
  // The buffering filter is in the graph, but on the camera's downstream side, so the direction
  // alone rules it out.
  EXPECT_EQ(Found(&LOOK_UPSTREAM_ONLY, nullptr, camera.Get(), IID_IBufferingFilter), nullptr);
}

TEST_F(BuilderLookup, FindInterfaceRefusesNullPointers) {
  AddCamera();
  void* out = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(cgb->FindInterface(nullptr, nullptr, nullptr, IID_IAMStreamConfig, &out), E_POINTER);
  // The out pointer is cleared even when the call is refused for its null filter.
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(cgb->FindInterface(nullptr, nullptr, camera.Get(), IID_IAMStreamConfig, nullptr), E_POINTER);
}

TEST_F(BuilderLookup, FindPinMatchesDirectionCategoryTypeConnectionAndIndex) {
  AddCamera();
  ComPtr<TestFilter> sink = Add(StillSinkDefinition(), u"Image Sink Filter");
  // Connecting the still pin is what makes the rows with and without unconnectedOnly differ.
  ASSERT_EQ(cgb->RenderStream(&PIN_CATEGORY_STILL, &MEDIATYPE_Video, Source(camera), nullptr, sink.Get()), S_OK);
  struct Row {
    const char* what;
    PIN_DIRECTION direction;
    const GUID* category;
    const GUID* type;
    BOOL unconnectedOnly;
    int index;
    std::u16string expected;  // empty: no pin
  };
  // The index counts from zero over the pins that pass the other conditions. Preview, Capture and
  // Still are outputs 0, 1 and 2, so index 3 is past the end. With the connected Still left out,
  // Preview and Capture remain 0 and 1, and index 1 still gives Capture.
  const Row rows[] = {
      {"still, connected", PINDIR_OUTPUT, &PIN_CATEGORY_STILL, &MEDIATYPE_Video, FALSE, 0, u"Still"},
      {"still, unconnected only", PINDIR_OUTPUT, &PIN_CATEGORY_STILL, &MEDIATYPE_Video, TRUE, 0, u""},
      {"any output, second", PINDIR_OUTPUT, nullptr, nullptr, FALSE, 1, u"Capture"},
      {"any output, past the end", PINDIR_OUTPUT, nullptr, nullptr, FALSE, 3, u""},
      {"unconnected outputs, second", PINDIR_OUTPUT, nullptr, nullptr, TRUE, 1, u"Capture"},
      {"wrong type", PINDIR_OUTPUT, &PIN_CATEGORY_CAPTURE, &MEDIATYPE_Audio, FALSE, 0, u""},
      {"no inputs", PINDIR_INPUT, nullptr, nullptr, FALSE, 0, u""},
      {"negative index", PINDIR_OUTPUT, nullptr, nullptr, FALSE, -1, u""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    IPin* sentinel = reinterpret_cast<IPin*>(0x1);
    IPin* found = sentinel;
    HRESULT hr = cgb->FindPin(Source(camera), row.direction, row.category, row.type, row.unconnectedOnly, row.index, &found);
    ComPtr<IPin> held;
    // Only a pointer the call has written may be owned; releasing the sentinel would crash.
    if (found != sentinel) held.Attach(found);
    if (row.expected.empty()) {
      EXPECT_LT(hr, 0);
      EXPECT_EQ(found, nullptr);
    } else {
      EXPECT_EQ(hr, S_OK);
      EXPECT_EQ(found, static_cast<IPin*>(camera->PinNamed(row.expected)));
    }
  }
}

TEST_F(BuilderLookup, SetOutputFileNameAddsTheAsfMuxWithItsNameAndCreatesNoFile) {
  IBaseFilter* muxOut = nullptr;
  IFileSinkFilter* sinkOut = nullptr;
  ASSERT_EQ(cgb->SetOutputFileName(&GUID_AsfOutputType, u"test.asf", &muxOut, &sinkOut), S_OK);
  ComPtr<IBaseFilter> createdMux;
  // Each returned pointer carries its own reference, which Attach takes over.
  createdMux.Attach(muxOut);
  ComPtr<IFileSinkFilter> createdSink;
  createdSink.Attach(sinkOut);
  TestFilter* made = muxes.Last();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(createdMux, ComPtr<IBaseFilter>(made));
  // Both results are interfaces of one object: the file sink is the mux itself.
  EXPECT_EQ(createdSink.Get(), static_cast<IFileSinkFilter*>(made));
  EXPECT_EQ(made->NameInGraph(), u"ASF Mux");
  EXPECT_EQ(made->FileName(), u"test.asf");
  EXPECT_EQ(Find(u"ASF Mux"), createdMux);
}

TEST_F(BuilderLookup, SetOutputFileNameKnowsOnlyTheAsfType) {
  IBaseFilter* muxOut = reinterpret_cast<IBaseFilter*>(0x1);
  IFileSinkFilter* sinkOut = reinterpret_cast<IFileSinkFilter*>(0x1);
  EXPECT_EQ(cgb->SetOutputFileName(&MEDIASUBTYPE_Asf, u"test.asf", &muxOut, &sinkOut), E_INVALIDARG);
  EXPECT_EQ(muxOut, nullptr);
  EXPECT_EQ(sinkOut, nullptr);
  // The type is checked before a mux is created, so a refused call makes no filter.
  EXPECT_TRUE(muxes.Made().empty());
  EXPECT_EQ(cgb->SetOutputFileName(nullptr, u"test.asf", nullptr, nullptr), E_POINTER);
}

TEST_F(BuilderLookup, AMuxWithoutAFileSinkIsNotLeftInTheGraph) {
  FilterDefinition noSink = MuxDefinition();
  noSink.fileSink = false;
  // Registered for the same class as the fixture's mux double and only for this test. The test
  // relies on the later registration being the one the builder gets.
  FilterDouble brokenMuxes(CLSID_AsfMux, noSink);
  ComPtr<IBaseFilter> mux;
  ComPtr<IFileSinkFilter> sink;
  EXPECT_LT(cgb->SetOutputFileName(&GUID_AsfOutputType, u"test.asf", mux.Put(), sink.Put()), 0);
  EXPECT_FALSE(mux);
  EXPECT_FALSE(sink);
  // The failure comes after the mux was made, so the builder has to see that it does not stay in
  // the graph.
  EXPECT_EQ(Find(u"ASF Mux"), nullptr);
}

}  // namespace
}  // namespace ombrix::media::testing
