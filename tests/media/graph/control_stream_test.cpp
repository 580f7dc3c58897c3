// ControlStream of the capture graph builder: which pins a request reaches (a filter's pins of the
// category and type, or every source pin of the graph), what each pin is handed (the start and
// stop pointers and cookies as given), a smart tee taking the request for the pin it hangs on,
// and the failure when no pin matches.
#include <ostream>

#include "tests/media/graph/builder_fixture.h"

namespace ombrix::media::testing {
namespace {

// Sends ControlStream requests to a graph of test filters and reads from the pins what they were
// handed. Each row of kRows drives one run of the parameterised test: Apply makes the call, and
// the row's reached bits decide which pins must show its values and which must show no call. The
// second fixture has the builder put a smart tee behind a camera without a preview pin, and its
// tests check which tee output takes the request. Pins keep a record of their calls, so the counts
// hold only because each test builds a new graph.
constexpr REFERENCE_TIME kZero = 0;
constexpr REFERENCE_TIME kNever = MAXLONGLONG;
// In units of 100 nanoseconds, about 12.35 seconds.
constexpr REFERENCE_TIME kPosition = 123'456'789;

// kNone turns into a null filter, which asks for every source in the graph.
enum class Target { kNone, kCamera, kAudio };
// Powers of two, so one row can name several pins: kCapture | kAudioCapture is 6.
enum Reached : unsigned { kPreview = 1, kCapture = 2, kAudioCapture = 4 };

// The times are pointers because null is a request of its own, distinct from a time of zero. They
// point at the constants above, which outlive every test.
struct ControlRow {
  const char* name;
  const GUID* category;
  const GUID* type;
  Target filter;
  const REFERENCE_TIME* start;
  const REFERENCE_TIME* stop;
  WORD startCookie;
  WORD stopCookie;
  unsigned reached;  // Reached bits; 0: the call fails
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of its raw
// bytes.
void PrintTo(const ControlRow& row, std::ostream* os) { *os << row.name; }

// Rows that give both times use unequal cookies, such as 5 and 6, so swapping start and stop would
// be noticed.
const ControlRow kRows[] = {
    {"HoldEveryCaptureStream", &PIN_CATEGORY_CAPTURE, nullptr, Target::kNone, nullptr, nullptr, 0, 0, kCapture | kAudioCapture},
    {"HoldVideoCapture", &PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, Target::kCamera, nullptr, nullptr, 0, 0, kCapture},
    {"HoldAudioCapture", &PIN_CATEGORY_CAPTURE, &MEDIATYPE_Audio, Target::kAudio, nullptr, nullptr, 0, 0, kAudioCapture},
    {"StartEveryCaptureNow", &PIN_CATEGORY_CAPTURE, nullptr, Target::kNone, &kZero, &kNever, 1, 2, kCapture | kAudioCapture},
    {"StartAudio", &PIN_CATEGORY_CAPTURE, &MEDIATYPE_Audio, Target::kAudio, &kZero, &kNever, 3, 4, kAudioCapture},
    {"StopVideoAtThePosition", &PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, Target::kCamera, &kZero, &kPosition, 5, 6, kCapture},
    {"FreezePreview", &PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, Target::kCamera, nullptr, nullptr, 0, 0, kPreview},
    {"RestartPreview", &PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, Target::kCamera, nullptr, &kNever, 0, 0, kPreview},
    {"AnyTypeOfTheCamera", &PIN_CATEGORY_CAPTURE, nullptr, Target::kCamera, &kPosition, &kNever, 7, 8, kCapture},
    {"NoAudioPreview", &PIN_CATEGORY_PREVIEW, &MEDIATYPE_Audio, Target::kAudio, nullptr, nullptr, 0, 0, 0},
    {"StillIsNotUnderStreamControl", &PIN_CATEGORY_STILL, &MEDIATYPE_Video, Target::kCamera, nullptr, nullptr, 0, 0, 0},
    {"WrongTypeForTheFilter", &PIN_CATEGORY_CAPTURE, &MEDIATYPE_Audio, Target::kCamera, nullptr, nullptr, 0, 0, 0},
};

class ControlStream : public BuilderTest, public ::testing::WithParamInterface<ControlRow> {
 protected:
  ControlStream() {
    camera = Add(CameraDefinition(), u"VideoCapture");
    audio = Add(AudioDefinition(), u"AudioCapture");
    converter = Add(ConverterDefinition(), u"Color Converter");  // has pins, but is no source
  }
  IBaseFilter* FilterFor(Target target) {
    return target == Target::kCamera ? camera.Get() : target == Target::kAudio ? audio.Get() : nullptr;
  }
  HRESULT Apply(const ControlRow& row) {
    // The interface takes non-const pointers while the rows point at constants, so the builder may
    // only read through them.
    return cgb->ControlStream(row.category, row.type, FilterFor(row.filter), const_cast<REFERENCE_TIME*>(row.start),
                              const_cast<REFERENCE_TIME*>(row.stop), row.startCookie, row.stopCookie);
  }
  static void ExpectHanded(TestPin* pin, const ControlRow& row) {
    StreamControlCall call = pin->LastControl();
    // One call for the start and one for the stop, even when both times are null. A higher count
    // would mean the pin was reached twice.
    EXPECT_EQ(call.calls, 2);
    // A null pointer must arrive as null and not as zero. RestartPreview, for example, expects no
    // start but a stop of MAXLONGLONG.
    EXPECT_EQ(call.start, row.start ? std::optional(*row.start) : std::nullopt);
    EXPECT_EQ(call.stop, row.stop ? std::optional(*row.stop) : std::nullopt);
    EXPECT_EQ(call.startCookie, row.startCookie);
    EXPECT_EQ(call.stopCookie, row.stopCookie);
  }

  ComPtr<TestFilter> camera, audio, converter;
};

TEST_P(ControlStream, ReachesExactlyTheMatchingPinsWithWhatWasGiven) {
  const ControlRow& row = GetParam();
  HRESULT hr = Apply(row);
  if (!row.reached) {
    EXPECT_EQ(hr, E_FAIL);
  } else {
    EXPECT_EQ(hr, S_OK);
  }
  struct Watched {
    TestPin* pin;
    Reached bit;
  };
  // Pins outside the request are checked too. For StopVideoAtThePosition reached is 2, so only the
  // camera's Capture pin has its bit set and the other two must have had no call.
  for (const Watched& watched : {Watched{camera->PinNamed(u"Preview"), kPreview},
                                 Watched{camera->PinNamed(u"Capture"), kCapture},
                                 Watched{audio->Pin(0), kAudioCapture}}) {
    if (row.reached & watched.bit)
      ExpectHanded(watched.pin, row);
    else
      EXPECT_EQ(watched.pin->LastControl().calls, 0);
  }
}

// The row name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Requests, ControlStream, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<ControlRow>& info) { return info.param.name; });

class ControlStreamBehindASmartTee : public BuilderTest {
 protected:
  ControlStreamBehindASmartTee() {
    camera = Add(CameraDefinition(/*withPreview=*/false), u"VideoCapture");
    audio = Add(AudioDefinition(), u"AudioCapture");
    ComPtr<TestFilter> renderer = Add(RendererDefinition(), u"VideoRenderer");
    ComPtr<TestFilter> converter = Add(ConverterDefinition(), u"Color Converter");
    // The camera has no preview pin, so the builder has to split its capture stream with a smart
    // tee. EXPECT is used because ASSERT cannot return from a constructor.
    EXPECT_EQ(cgb->RenderStream(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, Source(camera), nullptr, renderer.Get()), S_OK);
    tee = tees.Last();
  }

  ComPtr<TestFilter> camera, audio;
  // Not owned: the base fixture's tees double keeps the filter alive. It stays null if no tee was
  // made, so each test checks it first.
  TestFilter* tee = nullptr;
};

TEST_F(ControlStreamBehindASmartTee, CaptureRequestsActOnTheTeesCaptureOutputSoThePreviewFlowsOn) {
  ASSERT_NE(tee, nullptr);
  EXPECT_EQ(cgb->ControlStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, camera.Get(), nullptr, nullptr, 0, 0), S_OK);
  EXPECT_EQ(tee->PinNamed(u"Capture")->LastControl().calls, 2);
  EXPECT_EQ(tee->PinNamed(u"Preview")->LastControl().calls, 0);
  // The camera's own pin feeds both branches; holding the stream there would hold the preview as
  // well.
  EXPECT_EQ(camera->PinNamed(u"Capture")->LastControl().calls, 0);
}

TEST_F(ControlStreamBehindASmartTee, WithoutAFilterTheTeeCountsAsNoStreamOfItsOwn) {
  ASSERT_NE(tee, nullptr);
  REFERENCE_TIME zero = 0, never = MAXLONGLONG;
  EXPECT_EQ(cgb->ControlStream(&PIN_CATEGORY_CAPTURE, nullptr, nullptr, &zero, &never, 1, 2), S_OK);
  // Two calls and not four: the camera's stream is counted once, at the tee, and the tee is not
  // taken for a further source.
  EXPECT_EQ(tee->PinNamed(u"Capture")->LastControl().calls, 2);
  EXPECT_EQ(audio->Pin(0)->LastControl().calls, 2);
  EXPECT_EQ(camera->PinNamed(u"Capture")->LastControl().calls, 0);
  EXPECT_EQ(tee->PinNamed(u"Preview")->LastControl().calls, 0);
}

TEST_F(ControlStreamBehindASmartTee, APreviewRequestReachesTheTeesPreviewOutput) {
  ASSERT_NE(tee, nullptr);
  EXPECT_EQ(cgb->ControlStream(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, camera.Get(), nullptr, nullptr, 0, 0), S_OK);
  // The category picks the tee's output, so the preview can be controlled although the camera has
  // no such pin.
  EXPECT_EQ(tee->PinNamed(u"Preview")->LastControl().calls, 2);
  EXPECT_EQ(tee->PinNamed(u"Capture")->LastControl().calls, 0);
}

}  // namespace
}  // namespace ombrix::media::testing
