// The grabber made through the object model after its module registered it: its pins, which types
// they take, and samples passing through it between a push source and a recording sink.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/base/grabber.h"
#include "platform/com/activation.h"
#include "platform/com/apartment.h"
#include "tests/media/filters/buffering/doubles/graph_fixture.h"
#include "tests/media/filters/buffering/doubles/test_media_types.h"
#include "tests/media/grabber/grabber_module.h"
#include "tests/media/grabber/grabber_rig.h"

namespace ombrix::media {
namespace {

using testing::PcmType;
using testing::GrabberRig;
using testing::VideoType;

// Places a grabber between a push source and a recording sink, and compares what was pushed with
// what the registered routine and the sink received. The routine is a plain function without an
// object to keep state in, so it records into one list shared by all the tests, which the fixtures
// clear in SetUp. SetUp also has the module register the grabber's class, which must happen before
// a grabber can be created. From there a streaming test splices the grabber in, sets the routine,
// runs and pushes.
constexpr REFERENCE_TIME kFrame = 333333;
constexpr DWORD kContext = 0x80000005;  // the top bit shows the whole 32 bits arrive

// What the registered routine was handed. The source pushes on the test thread, so the routine
// runs there too.
struct SeenSample {
  DWORD context;
  std::vector<BYTE> bytes;
  REFERENCE_TIME start;
};
// The list is made on first use and lives until the process ends, so samples from one test would
// show up in the next without the clear in SetUp. Callers get the list itself, not a copy.
std::vector<SeenSample>& SeenSamples() {
  static std::vector<SeenSample> seen;
  return seen;
}

// The routine's signature leaves no room to say what it should return, so the result is a template
// argument: RecordSample<S_OK> and RecordSample<E_FAIL> are two functions that write to the same
// list.
template <HRESULT Result>
HRESULT RecordSample(IMediaSample* sample, DWORD context) {
  BYTE* data = nullptr;
  sample->GetPointer(&data);
  // GetTime leaves these at -1 if the sample carries no time, which no expected start equals.
  REFERENCE_TIME start = -1;
  REFERENCE_TIME stop = -1;
  sample->GetTime(&start, &stop);
  // The bytes are copied because the buffer belongs to the sample and may be used again after the
  // routine returns. The length is that of the data, not of the buffer, which can be larger.
  SeenSamples().push_back({context, std::vector<BYTE>(data, data + sample->GetActualDataLength()), start});
  return Result;
}

// These are functions and not constants so that the case tables can hold a pointer to one and make
// the type when the case runs.
MediaType SmallVideo() { return VideoType(MEDIASUBTYPE_YUY2, 8, 4, kFrame); }
MediaType LargerVideo() { return VideoType(MEDIASUBTYPE_YUY2, 16, 8, kFrame); }
MediaType I420Video() { return VideoType(MEDIASUBTYPE_I420, 8, 4, kFrame); }
// Video of any subtype and format: what a pin may match, not a type a connection can have.
MediaType VideoPattern() {
  // Only the major type is set; the subtype and the format type stay GUID_NULL, and that makes it
  // a pattern and not a complete type.
  AM_MEDIA_TYPE pattern{};
  pattern.majortype = MEDIATYPE_Video;
  MediaType type;
  type.Set(pattern);
  return type;
}

class GrabberFilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    ASSERT_EQ(module_.Register(), S_OK);
    SeenSamples().clear();
  }
  // This runs after the test body has ended, so rigs and interface pointers local to the body are
  // already released when COM is closed.
  void TearDown() override { CoUninitialize(); }

 private:
  // As a member, the module stays loaded until the fixture is destroyed, after TearDown. The code
  // of a grabber made from it is therefore still in memory when its last reference goes.
  testing::GrabberModule module_{u"CameraGrabber.dll"};
};

TEST_F(GrabberFilterTest, HasOneFreeInputThenOneFreeOutput) {
  GrabberRig rig(SmallVideo());
  ASSERT_TRUE(rig.Made());
  const PIN_DIRECTION expected[] = {PINDIR_INPUT, PINDIR_OUTPUT};
  for (size_t i = 0; i < 2; ++i) {
    PIN_INFO info{};
    ASSERT_EQ(rig.grabberPins[i]->QueryPinInfo(&info), S_OK);
    ComPtr<IBaseFilter> owner;
    // QueryPinInfo hands over a reference on the filter. Attach takes it without adding another,
    // so it is released once, at the end of the loop's turn.
    owner.Attach(info.pFilter);
    EXPECT_EQ(info.dir, expected[i]);
    EXPECT_EQ(owner, rig.grabber);
    ComPtr<IPin> peer;
    EXPECT_EQ(rig.grabberPins[i]->ConnectedTo(peer.Put()), VFW_E_NOT_CONNECTED);
  }
  AM_MEDIA_TYPE mt{};
  mt.majortype = MEDIATYPE_Video;  // a sentinel the failure must clear
  EXPECT_EQ(rig.callback->GetConnectionMediaType(&mt), VFW_E_NOT_CONNECTED);
  EXPECT_EQ(mt.majortype, GUID_NULL);
  EXPECT_EQ(rig.callback->GetConnectionMediaType(nullptr), E_POINTER);
}

// Which pin is connected before QueryAccept is asked.
enum class Connected { Neither, Input, Output };
// QueryAccept asks without connecting. A free grabber takes any complete type on either pin, and
// once one pin is connected the other accepts the type of that connection alone. The 16 by 8 case
// shows that the size counts as part of the type: the subtype is the same and it is still refused.
TEST_F(GrabberFilterTest, QueryAcceptTakesAnyCompleteTypeUntilTheOtherPinFixesIt) {
  struct Case {
    const char* name;
    Connected connected;
    PIN_DIRECTION asked;
    MediaType (*offered)();
    bool accepted;  // S_OK; otherwise a negative code, never S_FALSE
  };
  const Case cases[] = {
      {"free input, video", Connected::Neither, PINDIR_INPUT, SmallVideo, true},
      {"free input, audio", Connected::Neither, PINDIR_INPUT, PcmType, true},
      {"free input, a pattern", Connected::Neither, PINDIR_INPUT, VideoPattern, false},
      {"output before its input is connected", Connected::Neither, PINDIR_OUTPUT, SmallVideo, true},
      {"free output, a pattern", Connected::Neither, PINDIR_OUTPUT, VideoPattern, false},
      {"output, the input's type", Connected::Input, PINDIR_OUTPUT, SmallVideo, true},
      {"output, another size than the input's", Connected::Input, PINDIR_OUTPUT, LargerVideo, false},
      {"output, audio behind a video input", Connected::Input, PINDIR_OUTPUT, PcmType, false},
      {"input, the output's type", Connected::Output, PINDIR_INPUT, SmallVideo, true},
      {"input, another size than the output's", Connected::Output, PINDIR_INPUT, LargerVideo, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new rig for each case, because a connection left from the case before would fix the type
    // of the other pin.
    GrabberRig rig(SmallVideo());
    ASSERT_TRUE(rig.Made());
    const MediaType connection = SmallVideo();
    if (c.connected == Connected::Input) {
      ASSERT_EQ(rig.source->OutputPin()->Connect(rig.In(), &connection.Get()), S_OK);
    }
    if (c.connected == Connected::Output) {
      ASSERT_EQ(rig.Out()->Connect(rig.sink->InputPin(), &connection.Get()), S_OK);
    }
    IPin* asked = c.asked == PINDIR_INPUT ? rig.In() : rig.Out();
    // The type returned by offered() is a temporary that lives until the end of this statement, so
    // the pointer is good for the call but must not be kept.
    const HRESULT hr = asked->QueryAccept(&c.offered().Get());
    if (c.accepted) {
      EXPECT_EQ(hr, S_OK);
    } else {
      EXPECT_LT(hr, 0);
    }
  }
}

struct PassCase {
  const char* name;
  MediaType (*type)();
  GrabberSampleRoutine routine;
};

void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

// Takes the registration and the clearing of the list from GrabberFilterTest and adds only the
// parameter.
class GrabberPassTest : public GrabberFilterTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(GrabberPassTest, EverySampleReachesTheRoutineThenTheSinkUnchanged) {
  GrabberRig rig(GetParam().type());
  ASSERT_TRUE(rig.Made());
  // An ASSERT that fails inside a helper returns from the helper alone; this wrapper ends the test
  // as well, before it uses a half-built rig.
  ASSERT_NO_FATAL_FAILURE(rig.Splice());
  AM_MEDIA_TYPE passing{};
  ASSERT_EQ(rig.callback->GetConnectionMediaType(&passing), S_OK);
  EXPECT_TRUE(IsSameMediaType(passing, GetParam().type().Get()));
  // GetConnectionMediaType gave the caller its own format block to free.
  FreeMediaType(passing);
  ASSERT_EQ(rig.callback->SetCallback(GetParam().routine, kContext), S_OK);
  ASSERT_NO_FATAL_FAILURE(rig.Run());

  // The lengths fall from 4 to 3 to 1, so a length or bytes left over from the sample before would
  // show. None is a whole picture, as an 8 by 4 YUY2 frame takes 64 bytes: the grabber passes data
  // on without measuring it against the format.
  const std::vector<std::vector<BYTE>> pushed = {{1, 2, 3, 4}, {0xFF, 0, 0xFF}, {9}};
  for (size_t n = 0; n < pushed.size(); ++n) {
    const REFERENCE_TIME start = static_cast<REFERENCE_TIME>(n) * kFrame;
    EXPECT_EQ(rig.source->Push(pushed[n], start, start + kFrame), S_OK) << "the routine's result is ignored";
  }

  const std::vector<testing::ReceivedSample> received = rig.sink->Samples();
  ASSERT_EQ(received.size(), pushed.size());
  // The sizes are asserted before the loop indexes both lists, which would otherwise read past the
  // end if a sample were lost.
  ASSERT_EQ(SeenSamples().size(), pushed.size());
  for (size_t n = 0; n < pushed.size(); ++n) {
    SCOPED_TRACE(n);
    const REFERENCE_TIME start = static_cast<REFERENCE_TIME>(n) * kFrame;
    EXPECT_EQ(SeenSamples()[n].context, kContext);
    EXPECT_EQ(SeenSamples()[n].bytes, pushed[n]);
    EXPECT_EQ(SeenSamples()[n].start, start);
    EXPECT_EQ(received[n].bytes, pushed[n]);
    EXPECT_EQ(received[n].start, start);
    EXPECT_EQ(received[n].stop, start + kFrame);
  }
  LONGLONG count = 0;
  EXPECT_EQ(rig.callback->GetSampleCount(&count), S_OK);
  EXPECT_EQ(count, static_cast<LONGLONG>(pushed.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Streams, GrabberPassTest,
    ::testing::Values(PassCase{"VideoWhileTheRoutineSucceeds", SmallVideo, RecordSample<S_OK>},
                      PassCase{"AudioWhileTheRoutineFails", PcmType, RecordSample<E_FAIL>},
                      PassCase{"I420WhileTheRoutineAnswersFalse", I420Video, RecordSample<S_FALSE>}),
    [](const ::testing::TestParamInfo<PassCase>& info) { return std::string(info.param.name); });

TEST_F(GrabberFilterTest, ALaterRegistrationReplacesTheRoutineAndNullRemovesIt) {
  GrabberRig rig(SmallVideo());
  ASSERT_TRUE(rig.Made());
  ASSERT_NO_FATAL_FAILURE(rig.Splice());
  ASSERT_NO_FATAL_FAILURE(rig.Run());
  const std::vector<BYTE> bytes = {7};
  // Three registrations and one push after each give two recorded samples, with contexts 1 and 6.
  // Were routines added and not replaced, the second push would be recorded twice.
  const struct {
    GrabberSampleRoutine routine;
    DWORD context;
  } registrations[] = {{RecordSample<S_OK>, 1}, {RecordSample<S_OK>, 6}, {nullptr, 2}};
  for (const auto& registration : registrations) {
    // The routine is changed while the filters run, between two pushes and without stopping them.
    ASSERT_EQ(rig.callback->SetCallback(registration.routine, registration.context), S_OK);
    EXPECT_EQ(rig.source->Push(bytes, 0, kFrame), S_OK);
  }
  ASSERT_EQ(SeenSamples().size(), 2u) << "no routine after the null registration";
  EXPECT_EQ(SeenSamples()[0].context, 1u);
  EXPECT_EQ(SeenSamples()[1].context, 6u);
  EXPECT_EQ(rig.sink->Samples().size(), 3u) << "samples pass with or without a routine";
}

TEST_F(GrabberFilterTest, TheDownstreamResultGoesBackAndTheEndOfStreamGoesOn) {
  GrabberRig rig(SmallVideo());
  ASSERT_TRUE(rig.Made());
  ASSERT_NO_FATAL_FAILURE(rig.Splice());
  ASSERT_EQ(rig.callback->SetCallback(RecordSample<S_OK>, kContext), S_OK);
  ASSERT_NO_FATAL_FAILURE(rig.Run());
  // From here on the sink refuses samples. The source gets the sink's code and not the routine's
  // S_OK, and the one recorded sample shows that the routine was still called.
  rig.sink->FailWith(VFW_E_WRONG_STATE);
  const std::vector<BYTE> bytes = {5, 5};
  EXPECT_EQ(rig.source->Push(bytes, 0, kFrame), VFW_E_WRONG_STATE);
  EXPECT_EQ(SeenSamples().size(), 1u);
  // A sample that failed does not close the way for the end of the stream.
  EXPECT_EQ(rig.source->PushEndOfStream(), S_OK);
  EXPECT_TRUE(rig.sink->WaitForEndOfStream());
}

// The splice made through a real filter graph's Disconnect and ConnectDirect, as the diagnostics
// make it, with the grabber under a location's name; the graph then runs and stops it.
class GrabberInGraphTest : public testing::FilterGraphTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(module_.Register(), S_OK);
    SeenSamples().clear();
  }

 private:
  testing::GrabberModule module_{u"CameraGrabber.dll"};
};

TEST_F(GrabberInGraphTest, SplicedThroughTheGraphItStreamsWhileTheGraphRuns) {
  auto source = MakeFilter<testing::PushSource>(SmallVideo(), GrabberRig::kSampleBytes);
  auto sink = MakeFilter<testing::RecordingSink>();
  Add(source.Get(), u"Source");
  Add(sink.Get(), u"Sink");
  // Source and sink are joined first, so that the grabber is spliced into a connection that
  // already exists.
  Connect(source->OutputPin(), sink->InputPin());
  ComPtr<IBaseFilter> grabber;
  ASSERT_EQ(CoCreateInstance(CLSID_CameraGrabber, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, grabber.PutVoid()),
            S_OK);
  Add(grabber.Get(), u"Video renderer grabber filter");
  ComPtr<IPin> in = PinOf(grabber.Get(), u"Input");
  ComPtr<IPin> out = PinOf(grabber.Get(), u"Output");
  ASSERT_TRUE(in && out);

  AM_MEDIA_TYPE mt{};
  // The type is taken while the connection still stands, since a pin has no connection type after
  // Disconnect. This copy then serves both new connections and is freed after the second.
  ASSERT_EQ(source->OutputPin()->ConnectionMediaType(&mt), S_OK);
  EXPECT_EQ(in->QueryAccept(&mt), S_OK);
  EXPECT_EQ(out->QueryAccept(&mt), S_OK);
  // Disconnect frees only the pin it is given, so both ends have to be disconnected before either
  // can be connected again.
  EXPECT_EQ(graph->Disconnect(source->OutputPin()), S_OK);
  EXPECT_EQ(graph->Disconnect(sink->InputPin()), S_OK);
  // Connecting the input fixes the type the output will take; using the same mt for both keeps the
  // two connections alike.
  EXPECT_EQ(graph->ConnectDirect(source->OutputPin(), in.Get(), &mt), S_OK);
  EXPECT_EQ(graph->ConnectDirect(out.Get(), sink->InputPin(), &mt), S_OK);
  FreeMediaType(mt);
  ComPtr<IGrabberCallback> callback;
  ASSERT_EQ(grabber.As(IID_IGrabberCallback, &callback), S_OK);
  ASSERT_EQ(callback->SetCallback(RecordSample<S_OK>, 2), S_OK);

  ASSERT_EQ(control->Run(), S_OK);
  const std::vector<BYTE> bytes = {4, 2};
  EXPECT_EQ(source->Push(bytes, 0, kFrame), S_OK);
  EXPECT_EQ(source->Push(bytes, kFrame, 2 * kFrame), S_OK);
  ASSERT_EQ(control->Stop(), S_OK);
  FILTER_STATE state = State_Running;
  // With a wait of 0, S_OK means the change of state was already complete when Stop returned.
  EXPECT_EQ(grabber->GetState(0, &state), S_OK);
  EXPECT_EQ(state, State_Stopped);

  EXPECT_EQ(sink->Samples().size(), 2u);
  ASSERT_EQ(SeenSamples().size(), 2u);
  EXPECT_EQ(SeenSamples()[1].context, 2u);
}

}  // namespace
}  // namespace ombrix::media
