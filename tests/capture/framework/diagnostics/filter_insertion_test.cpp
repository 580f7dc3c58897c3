// InsertFilter and AddGrabberFilter on the platform's filter graph and capture graph builder,
// between a source the test pushes and a sink that records what arrives.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "media/base/graph.h"
#include "platform/com/activation.h"
#include "tests/capture/framework/diagnostics/diagnostics_rig.h"
#include "tests/capture/framework/diagnostics/hesitant_grabber.h"
#include "tests/media/filters/buffering/doubles/push_source.h"
#include "tests/media/filters/buffering/doubles/recording_sink.h"
#include "tests/media/filters/buffering/doubles/test_media_types.h"
#include "tests/media/grabber/grabber_module.h"

namespace ombrix::capture::testing {
namespace {

using media::MakeFilter;
using media::testing::PushSource;
using media::testing::RecordingSink;
using Lines = std::vector<std::u16string>;

// One 8 by 4 YUY2 frame at two bytes a pixel: 8 * 4 * 2 = 64, matching the type the fixture
// builds.
constexpr LONG kSampleBytes = 64;

// The result of ConnectedTo is not looked at: an unconnected pin simply gives an empty pointer,
// which the tests use as the sign of no connection.
ComPtr<IPin> PeerOf(IPin* pin) {
  ComPtr<IPin> peer;
  pin->ConnectedTo(peer.Put());
  return peer;
}

// The i-th pin of filter in enumeration order.
ComPtr<IPin> PinOf(IBaseFilter* filter, int i) {
  ComPtr<IEnumPins> pins;
  filter->EnumPins(pins.Put());
  ComPtr<IPin> pin;
  // Each pass replaces the pin held before, so i = 1 takes two passes and leaves the second pin.
  for (int n = 0; n <= i; ++n) pins->Next(1, pin.Put(), nullptr);
  return pin;
}

// A source and a sink in the framework's (real) graph, with the real grabber class registered.
class FilterInsertion : public DiagnosticsRig {
 protected:
  // The order matters: the module must lie in the current folder before it is registered by its
  // bare name, and the graph must exist before the builder is given it and the filters are added.
  void SetUp() override {
    PlaceGrabberModule("");
    ASSERT_EQ(media::testing::GrabberModule(u"CameraGrabber.dll").Register(), S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               inspect.Graph().PutVoid()),
              S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_CaptureGraphBuilder, nullptr, CLSCTX_INPROC_SERVER, IID_ICaptureGraphBuilder2,
                               inspect.CaptureGraphBuilder().PutVoid()),
              S_OK);
    // The builder has to work on the same graph as the framework, or its pin searches and the
    // connections made here would concern different graphs.
    ASSERT_EQ(inspect.CaptureGraphBuilder()->SetFiltergraph(inspect.Graph().Get()), S_OK);
    ASSERT_EQ(Graph()->AddFilter(source.Get(), u"Source"), S_OK);
    ASSERT_EQ(Graph()->AddFilter(sink.Get(), u"Sink"), S_OK);
  }

  IGraphBuilder* Graph() { return inspect.Graph().Get(); }
  void ConnectSourceToSink() {
    // ConnectDirect with a given type puts no other filter in between, so source and sink are each
    // other's peers until something is inserted.
    ASSERT_EQ(Graph()->ConnectDirect(source->OutputPin(), sink->InputPin(), &type.Get()), S_OK);
  }
  ComPtr<IBaseFilter> MakeGrabber() {
    ComPtr<IBaseFilter> grabber;
    // EXPECT is used because ASSERT cannot leave a function that returns a value. On failure the
    // returned pointer is empty, so a caller that goes on to use it should check it first.
    EXPECT_EQ(CoCreateInstance(CLSID_CameraGrabber, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, grabber.PutVoid()),
              S_OK);
    if (grabber) {
      EXPECT_EQ(Graph()->AddFilter(grabber.Get(), u"Grabber"), S_OK);
    }
    return grabber;
  }
  // Runs the graph, pushes one sample and stops; true when the sink got it unchanged.
  bool OneSampleFlows() {
    ComPtr<IMediaControl> control;
    EXPECT_EQ(inspect.Graph().As(IID_IMediaControl, &control), S_OK);
    EXPECT_EQ(control->Run(), S_OK);
    const BYTE bytes[] = {7, 1, 9};
    EXPECT_EQ(source->Push(bytes, 0, 1), S_OK);
    // The wait comes before Stop, so the sample can reach the sink while the graph still runs. The
    // && below keeps Samples()[0] from being read when nothing arrived.
    const bool arrived = sink->WaitForSamples(1);
    control->Stop();
    // The whole vector is compared, so the length counts as well: the three bytes pushed must not
    // arrive as the full 64 byte buffer.
    return arrived && sink->Samples()[0].bytes == std::vector<BYTE>(std::begin(bytes), std::end(bytes));
  }

  // Declared before source, whose initializer reads it; members are initialized in order of
  // declaration.
  media::MediaType type = media::testing::VideoType(MEDIASUBTYPE_YUY2, 8, 4, 333333);
  ComPtr<PushSource> source = MakeFilter<PushSource>(type, kSampleBytes);
  ComPtr<RecordingSink> sink = MakeFilter<RecordingSink>();
};

struct SpliceSide {
  const char* name;
  PIN_DIRECTION direction;  // the side the pin is searched on: the source's output or the sink's input
};
void PrintTo(const SpliceSide& side, std::ostream* os) { *os << side.name; }

class FilterInsertionFromEitherSide : public FilterInsertion, public ::testing::WithParamInterface<SpliceSide> {};

// The same connection is found once from its upstream end and once from its downstream end, and
// both must give the same chain: source to the grabber's pin 0, and pin 1 to the sink.
TEST_P(FilterInsertionFromEitherSide, ReconnectsBothSidesThroughTheGrabberAndTheStreamFlows) {
  ASSERT_NO_FATAL_FAILURE(ConnectSourceToSink());
  ComPtr<IBaseFilter> grabber = MakeGrabber();
  ASSERT_TRUE(grabber);
  // Both arms need the casts, since the conditional operator wants one common type and the two
  // pointers are of unrelated filter classes.
  IBaseFilter* searched = GetParam().direction == PINDIR_OUTPUT ? static_cast<IBaseFilter*>(source.Get())
                                                                : static_cast<IBaseFilter*>(sink.Get());
  EXPECT_EQ(framework.InsertFilter(searched, GetParam().direction, nullptr, &MEDIATYPE_Video, 0, grabber.Get()), S_OK);
  EXPECT_EQ(PeerOf(source->OutputPin()).Get(), PinOf(grabber.Get(), 0).Get());
  EXPECT_EQ(PeerOf(sink->InputPin()).Get(), PinOf(grabber.Get(), 1).Get());
  EXPECT_TRUE(output.Lines().empty());

  EXPECT_TRUE(OneSampleFlows());
  ComPtr<IGrabberCallback> callback;
  ASSERT_EQ(grabber.As(IID_IGrabberCallback, &callback), S_OK);
  LONGLONG passed = 0;
  EXPECT_EQ(callback->GetSampleCount(&passed), S_OK);
  // The arrival at the sink alone would also hold for a direct connection; the grabber's own count
  // shows that the sample went through it.
  EXPECT_EQ(passed, 1);
}

INSTANTIATE_TEST_SUITE_P(Sides, FilterInsertionFromEitherSide,
                         ::testing::Values(SpliceSide{"FromTheUpstreamOutput", PINDIR_OUTPUT},
                                           SpliceSide{"FromTheDownstreamInput", PINDIR_INPUT}),
                         [](const ::testing::TestParamInfo<SpliceSide>& info) { return std::string(info.param.name); });

// The second source occupies the grabber's only input, so the insertion fails with E_FAIL. The
// original connection must still be there afterwards and still carry a sample.
TEST_F(FilterInsertion, AnIntermediateWhoseInputIsTakenLeavesTheConnectionInPlace) {
  ASSERT_NO_FATAL_FAILURE(ConnectSourceToSink());
  ComPtr<IBaseFilter> grabber = MakeGrabber();
  ComPtr<PushSource> other = MakeFilter<PushSource>(type, kSampleBytes);
  ASSERT_EQ(Graph()->AddFilter(other.Get(), u"Other source"), S_OK);
  ASSERT_EQ(Graph()->ConnectDirect(other->OutputPin(), PinOf(grabber.Get(), 0).Get(), &type.Get()), S_OK);

  EXPECT_EQ(framework.InsertFilter(source.Get(), PINDIR_OUTPUT, nullptr, nullptr, 0, grabber.Get()), E_FAIL);
  EXPECT_EQ(output.Lines(),
            (Lines{u"CCaptureFramework::InsertFilter: Failed to retrieve the intermediate input pin."}));
  EXPECT_EQ(PeerOf(source->OutputPin()).Get(), sink->InputPin());
  EXPECT_TRUE(OneSampleFlows());
}

// Nothing is connected here. Index 0 finds the source's output but no peer behind it, while index
// 1 finds no pin, and each case has its own message.
TEST_F(FilterInsertion, APinThatIsMissingOrUnconnectedIsReported) {
  ComPtr<IBaseFilter> grabber = MakeGrabber();
  EXPECT_TRUE(FAILED(framework.InsertFilter(source.Get(), PINDIR_OUTPUT, nullptr, nullptr, 0, grabber.Get())));
  EXPECT_TRUE(FAILED(framework.InsertFilter(source.Get(), PINDIR_OUTPUT, nullptr, nullptr, 1, grabber.Get())));
  EXPECT_EQ(output.Lines(),
            (Lines{u"CCaptureFramework::InsertFilter: The requested pin was found, but not connected to anything.",
                   u"CCaptureFramework::InsertFilter: Finding the requested pin failed."}));
  EXPECT_FALSE(PeerOf(PinOf(grabber.Get(), 0).Get()));
}

// The three messages run from the inside out: InsertFilter reports the failed search, then the
// general insertion failure follows, then the one naming the location. The grabber was added to
// the graph before the insertion was tried and is not taken out again.
TEST_F(FilterInsertion, AGrabberThatCouldNotGoInStaysInTheGraphUnconnected) {
  EXPECT_TRUE(FAILED(framework.AddGrabberFilter(source.Get(), PINDIR_OUTPUT, &PIN_CATEGORY_CAPTURE, nullptr, 0,
                                                DIAGNOSTICS_LOCATION_VIDEO_CAPTURE)));
  EXPECT_EQ(output.Lines(),
            (Lines{u"CCaptureFramework::InsertFilter: Finding the requested pin failed.",
                   u"CCaptureFramework: Failed to insert grabber filter.",
                   u"CCaptureFramework: Failed to insert Video capture grabber filter at the beginning of the video "
                   u"capture pipeline."}));
  ComPtr<IBaseFilter> grabber;
  ASSERT_EQ(Graph()->FindFilterByName(u"Video capture grabber filter", grabber.Put()), S_OK);
  EXPECT_FALSE(PeerOf(PinOf(grabber.Get(), 0).Get()));
  EXPECT_FALSE(PeerOf(PinOf(grabber.Get(), 1).Get()));
}

TEST_F(FilterInsertion, AGrabberAnsweringSFalseIsChosenAndGetsTheLocationAsContext) {
  ComPtr<HesitantGrabber> hesitant = MakeFilter<HesitantGrabber>();
  com::ScopedClassOverride grabberClass(CLSID_CameraGrabber, [&](REFIID riid, void** ppv) {
    // Every creation of the class yields this one object, so the test can inspect the very filter
    // the framework used. QueryInterface adds the reference the creator will release.
    return hesitant->QueryInterface(riid, ppv);
  });
  ASSERT_NO_FATAL_FAILURE(ConnectSourceToSink());
  // Confirms the premise: were the answer S_OK, the test would pass without showing that S_FALSE
  // is accepted too.
  ASSERT_EQ(hesitant->In()->QueryAccept(&type.Get()), S_FALSE);

  EXPECT_EQ(framework.AddGrabberFilter(sink.Get(), PINDIR_INPUT, nullptr, nullptr, 0, DIAGNOSTICS_LOCATION_VIDEO_MUXED),
            S_OK);
  EXPECT_TRUE(output.Lines().empty());
  EXPECT_EQ(PeerOf(source->OutputPin()).Get(), hesitant->In());
  EXPECT_EQ(PeerOf(sink->InputPin()).Get(), hesitant->Out());
  ComPtr<IBaseFilter> named;
  ASSERT_EQ(Graph()->FindFilterByName(u"Video muxed grabber filter", named.Put()), S_OK);
  EXPECT_EQ(named.Get(), static_cast<IBaseFilter*>(hesitant.Get()));
  // The context must be the location passed to AddGrabberFilter, since that is all a shared
  // routine has to tell one grabber from another.
  EXPECT_EQ(hesitant->context.load(), DWORD{DIAGNOSTICS_LOCATION_VIDEO_MUXED});
  ASSERT_NE(hesitant->routine.load(), nullptr);
  EXPECT_EQ(hesitant->routine.load()(nullptr, 0), S_OK) << "the routine ignores what it is given";
  EXPECT_TRUE(OneSampleFlows());
}

TEST_F(FilterInsertion, CaptureDiagnosticsWithoutAMultiplexerInsertNothingNotEvenForAudio) {
  // A graph without a multiplexer never gets this far in Init, so the step is called directly.
  int grabbersMade = 0;
  com::ScopedClassOverride grabberClass(CLSID_CameraGrabber, [&](REFIID riid, void** ppv) {
    ++grabbersMade;
    // The temporary pointer's own reference ends with this statement; the one added by
    // QueryInterface keeps the filter alive for the caller.
    return MakeFilter<HesitantGrabber>()->QueryInterface(riid, ppv);
  });
  ASSERT_NO_FATAL_FAILURE(ConnectSourceToSink());
  // Both capture filters are set to the connected source, so their absence cannot be the reason
  // that no grabber is inserted.
  inspect.VideoCapture() = static_cast<IBaseFilter*>(source.Get());
  inspect.AudioCapture() = static_cast<IBaseFilter*>(source.Get());
  inspect.CaptureDiagnostics() = TRUE;
  EXPECT_EQ(framework.InsertDiagnosticsFilters(), S_OK);
  EXPECT_EQ(grabbersMade, 1) << "only the class check";
  // The source still faces the sink directly, so the one grabber that was created never entered
  // the stream.
  EXPECT_EQ(PeerOf(source->OutputPin()).Get(), sink->InputPin());
  EXPECT_TRUE(output.Lines().empty());
}

}  // namespace
}  // namespace ombrix::capture::testing
