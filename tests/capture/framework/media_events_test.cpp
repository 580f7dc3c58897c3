// Media events in words, the buffering statistics the recorder's callback keeps, and the report of
// a confirmation that never came.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "capture/capture_framework.h"
#include "media/base/event_codes.h"
#include "platform/kernel/debug_output.h"
#include "tests/capture/framework/capture_framework_inspector.h"
#include "tests/capture/framework/graph_doubles.h"
#include "tests/events/scripted_media_event.h"

namespace {

using ombrix::capture::testing::CallLog;
using ombrix::capture::testing::FakePin;
using ombrix::capture::testing::PlainFilter;
using ombrix::events::testing::ScriptedMediaEvent;
using ombrix::kernel::testing::DebugOutputCapture;
using Texts = std::vector<std::u16string>;

// The kinds of pin an event can carry. None passes the row's own param1 on, Unreadable fails when
// asked for its info, WithoutFilter reports a null filter, and LongNames uses 127 characters for
// both names, the most that fits the 128-character info fields with their terminator.
enum class PinKind { None, Unreadable, WithoutFilter, OnFilter, LongNames };

struct EventCase {
  const char* name;
  LONG code;
  LONG_PTR param1;  // replaced by the pin for PinKind other than None
  LONG_PTR param2;
  PinKind pin;
  // Expected text without its line end; the test appends "\r\n".
  std::u16string line;
  friend void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }
};

// Builds the pin a case asks for; the filter and pin live as long as the holder.
struct PinHolder {
  explicit PinHolder(PinKind kind) {
    // Leaves both pointers empty, which the test later uses to skip the reference check.
    if (kind == PinKind::None) return;
    filter.Attach(new PlainFilter(log, kind == PinKind::LongNames ? std::u16string(127, u'f') : u"VideoRenderer"));
    filter->AddRef();
    // Only these two kinds tell the pin about its filter. The filter object is built for the
    // others as well, so its count can be checked there too.
    const bool named = kind == PinKind::OnFilter || kind == PinKind::LongNames;
    // OnFilter is the one input pin; the remaining kinds are output pins, so both wordings are
    // covered.
    pin.Attach(new FakePin(named ? filter.Get() : nullptr, kind == PinKind::OnFilter ? PINDIR_INPUT : PINDIR_OUTPUT,
                           kind == PinKind::LongNames ? std::u16string(127, u'p') : u"Capture"));
    pin->AddRef();
    if (kind == PinKind::Unreadable) pin->pinInfoResult = E_FAIL;
  }
  // Declared first and so destroyed last, because the filter is built on this log.
  CallLog log;
  ComPtr<PlainFilter> filter;
  ComPtr<FakePin> pin;
};

constexpr WCHAR kStillName[] = u"test3.jpg";
// Events carry the file name as a pointer inside an integer. The array is static, so the address
// is still good when a recorded event is described later.
const LONG_PTR kStillNameParam = reinterpret_cast<LONG_PTR>(kStillName);

// "an output pin named p...p on filter f...f" cut to 255 characters.
std::u16string LongDescription() {
  // The full text has 20 + 127 + 11 + 127 = 285 characters. Cutting it to 255 drops 30, so both
  // fixed parts and the whole pin name remain, followed by 97 of the filter's letters.
  std::u16string d = u"an output pin named " + std::u16string(127, u'p') + u" on filter " + std::u16string(127, u'f');
  return d.substr(0, 255);
}

class DescribeMediaEventCase : public ::testing::TestWithParam<EventCase> {};

TEST_P(DescribeMediaEventCase, WritesExactlyOneLine) {
  const EventCase& c = GetParam();
  PinHolder holder(c.pin);
  // The receiver can only cast the integer back to IPin*, so the pointer is converted to that
  // interface before it becomes a number.
  const LONG_PTR param1 = c.pin == PinKind::None ? c.param1 : reinterpret_cast<LONG_PTR>(static_cast<IPin*>(holder.pin.Get()));
  CCaptureFramework framework;
  DebugOutputCapture output;
  framework.DescribeMediaEvent(c.code, param1, c.param2);
  // Comparing with a list of one element also fails when a second line is written.
  EXPECT_EQ(output.Texts(), Texts{c.line + u"\r\n"});
  if (holder.filter) {
    EXPECT_EQ(holder.filter->Refs(), 1u);  // the pin info's reference went back
  }
}

// Rows cover each wording and its edges. Parameters appear as eight lower-case hex digits, and the
// code -1 as 0xffffffff. The type numbers depend on the event: for a processed sample 0 is audio
// and 2 still counts as video, while for a full buffer 1 is video and 2 is audio.
INSTANTIATE_TEST_SUITE_P(
    Events, DescribeMediaEventCase,
    ::testing::Values(
        EventCase{"Complete", 0x01, 0x12345678, LONG_PTR(0xABCDEF01), PinKind::None,
                  u"Received a complete event, 0x12345678, 0xabcdef01."},
        EventCase{"StreamErrorRecovered", 0x63, 1, 2, PinKind::None,
                  u"Received a stream error recovered event, 0x00000001, 0x00000002."},
        EventCase{"FileWriteError", 0x104, 0, LONG_PTR(0x80070070), PinKind::None,
                  u"Received a file write error event, param1 0x00000000, HRESULT 0x80070070."},
        EventCase{"DownstreamError", 0x105, 3, 4, PinKind::None,
                  u"Received a downstream error event, 0x00000003, 0x00000004."},
        EventCase{"Code08", 0x08, 5, 6, PinKind::None,
                  u"Received unrecognized media event 0x00000008, param1 0x00000005, param2 0x00000006."},
        EventCase{"Code0F", 0x0F, 0, 0, PinKind::None,
                  u"Received unrecognized media event 0x0000000f, param1 0x00000000, param2 0x00000000."},
        EventCase{"Code100", 0x100, 0, 0, PinKind::None,
                  u"Received unrecognized media event 0x00000100, param1 0x00000000, param2 0x00000000."},
        EventCase{"Negative", -1, 0, 0, PinKind::None,
                  u"Received unrecognized media event 0xffffffff, param1 0x00000000, param2 0x00000000."},
        EventCase{"StoppedNullPin", 0x1A, 0, 6, PinKind::None,
                  u"Received a stream control stopped event, from an unknown filter with a cookie 0x00000006."},
        EventCase{"StartedUnreadablePin", 0x1B, 0, 1, PinKind::Unreadable,
                  u"Received a stream control started event, from an unknown filter with a cookie 0x00000001."},
        EventCase{"StartedPinWithoutFilter", 0x1B, 0, 1, PinKind::WithoutFilter,
                  u"Received a stream control started event, from an output pin named Capture with a cookie 0x00000001."},
        EventCase{"StoppedPinOnFilter", 0x1A, 0, 2, PinKind::OnFilter,
                  u"Received a stream control stopped event, from an input pin named Capture on filter VideoRenderer "
                  u"with a cookie 0x00000002."},
        EventCase{"StartedLongNamesCut", 0x1B, 0, 1, PinKind::LongNames,
                  u"Received a stream control started event, from " + LongDescription() +
                      u" with a cookie 0x00000001."},
        EventCase{"StillWritten", 0x101, 1, kStillNameParam, PinKind::None,
                  u"Received a file completed event for a successful capture with the file name test3.jpg."},
        EventCase{"StillFailed", 0x101, 0, kStillNameParam, PinKind::None,
                  u"Received a file completed event for a failed capture with the file name test3.jpg."},
        EventCase{"StillFailedWithoutName", 0x101, 0, 0, PinKind::None,
                  u"Received a file completed event for a failed capture with an invalid file name."},
        EventCase{"SampleTypeTwoIsVideo", 0x102, 2, 0x20, PinKind::None,
                  u"Received a video sample processed event with a timestamp of 0x00000020."},
        EventCase{"AudioSample", 0x102, 0, 0x21, PinKind::None,
                  u"Received a audio sample processed event with a timestamp of 0x00000021."},
        EventCase{"VideoBufferFullOOM", 0x103, 1, 0, PinKind::None, u"Received a video buffer full event due to OOM."},
        EventCase{"AudioBufferFullLimit", 0x103, 2, 1, PinKind::None,
                  u"Received a audio buffer full event due to user requested limit."}),
    [](const ::testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });

// Feeds events to the recorder callback directly, with no recorder or graph running, and reads the
// counters back through the inspector. The framework is declared first because the inspector is
// built on it.
class BufferingCallbackTest : public ::testing::Test {
 protected:
  void Send(LONG code, LONG_PTR param1, int times = 1) {
    // The handler is static and finds its object through the last argument, so the framework's
    // address has to be passed there.
    for (int i = 0; i < times; ++i) CCaptureFramework::EventCallbackHandler(code, param1, 0, &framework);
  }

  CCaptureFramework framework;
  CaptureFrameworkInspector inspect{framework};
  DebugOutputCapture output;
};

// A processed line is due at every tenth sample of a type, a dropped line at every twentieth. Nine
// video samples are silent and eleven more bring the count to 20, giving two lines; ten audio
// samples give one. Nineteen full audio buffers are silent and the next one prints.
TEST_F(BufferingCallbackTest, CountsAndThrottlesItsLines) {
  Send(EC_BUFFERING_SAMPLE_PROCESSED, 1, 9);
  EXPECT_TRUE(output.Texts().empty());
  Send(EC_BUFFERING_SAMPLE_PROCESSED, 1, 11);  // the 10th and the 20th
  Send(EC_BUFFERING_SAMPLE_PROCESSED, 0, 10);
  Send(EC_BUFFERING_BUFFER_FULL, 2, 19);
  Send(EC_BUFFERING_BUFFER_FULL, 2);
  Send(EC_BUFFERING_BUFFER_FULL, 1, 20);
  EXPECT_EQ(output.Texts(), (Texts{u"Processing video frames\r\n", u"Processing video frames\r\n",
                                   u"Processing audio frames\r\n", u"Dropping audio frames\r\n",
                                   u"Dropping video frames\r\n"}));
  // In order: 20 video and 10 audio samples processed, then 20 drops of both types, with the two
  // error flags still FALSE.
  EXPECT_EQ(inspect.Stats(), (CaptureFrameworkInspector::BufferingStats{20, 10, FALSE, 20, 20, FALSE}));
}

// The two events number their types differently: 2 means audio for a full buffer but is unknown
// for a processed sample, and 0 is the reverse. DescribeMediaEvent words a processed sample of
// type 2 as video, so the two paths do not share one rule.
TEST_F(BufferingCallbackTest, UnknownTypesAreReportedAndNotCounted) {
  Send(EC_BUFFERING_SAMPLE_PROCESSED, 2);
  Send(EC_BUFFERING_BUFFER_FULL, 0);
  EXPECT_EQ(output.Texts(), (Texts{u"Unknown buffer type.\r\n", u"Unknown frame type\r\n"}));
  EXPECT_EQ(inspect.Stats(), (CaptureFrameworkInspector::BufferingStats{}));
}

TEST_F(BufferingCallbackTest, ErrorFlagsStickUntilStop) {
  Send(EC_CAP_FILE_WRITE_ERROR, 0);
  Send(EC_BUFFERING_DOWNSTREAM_ERROR, 0);
  // An event without a counter: it must neither clear the flags set just before nor write a line.
  Send(EC_COMPLETE, 0);
  EXPECT_EQ(inspect.Stats(), (CaptureFrameworkInspector::BufferingStats{0, 0, TRUE, 0, 0, TRUE}));
  EXPECT_TRUE(output.Texts().empty());
}

// Eight of the ten samples bring the counter from 2147483639 to INT_MAX, and the last two take it
// past that. Only the first lands on a printed multiple of ten, so a single line is expected.
TEST_F(BufferingCallbackTest, ACounterPastTheLargestValueWrapsAndPrintsNothing) {
  inspect.SetVideoSamplesProcessed(2147483639);
  Send(EC_BUFFERING_SAMPLE_PROCESSED, 1, 10);  // ... 2147483640 prints, INT_MAX, then negative
  EXPECT_EQ(output.Texts(), (Texts{u"Processing video frames\r\n"}));
  EXPECT_LT(inspect.Stats().videoProcessed, 0);
}

// One element per debug line. The texts are compared character for character, so spacing and
// spelling have to match what the framework writes.
const Texts kStartedExplanation = {
    u"CCaptureFramework: Failed to retrieve the control stream event for starting audio or video.\r\n",
    u"CCaptureFramework: This event indicates to the application that the stream started flowing and samples were "
    u"received by the media framework.\r\n",
    u"CCaptureFramework: One possible cause for this is the camera driver or audio driver is  failing to deliver "
    u"media or delivering samples\r\n",
    u"CCaptureFramework: with incorrect timestamps. Another possible cause of this is a high frame rate or capture "
    u"size resulting in\r\n",
    u"CCaptureFramework: 100% cpu utilization to render the preview and starving the encoding threads.\r\n",
    u"CCaptureFramework: Add /OutputAllEvents or /InsertDiagnosticsFilters to the command line to get more "
    u"information.\r\n"};
const std::u16string kListHeading =
    u"The following video and still capture control events were recieved in the following order:\r\n";
const std::u16string kListEnd = u"End of event list.\r\n";

// Four events are recorded but three are listed: the report keeps the stream control and file
// completed events and leaves out the processed sample. The explanation comes first, then the
// heading, the events in the order they arrived, and the end line.
TEST(ReportMissingControlEventTest, ExplainsAndListsTheRecordedControlEventsInOrder) {
  // Declared before the framework, so the event source outlives the recorder that reads from it.
  ScriptedMediaEvent events;
  CCaptureFramework framework;
  CMediaEventRecorder& recorder = CaptureFrameworkInspector(framework).EventRecorder();
  // No callback is given, so the events are only recorded and the statistics stay out of this
  // test.
  ASSERT_EQ(recorder.Start(&events, 0, nullptr), S_OK);
  events.Push({EC_STREAM_CONTROL_STOPPED, 0, 6});
  events.Push({EC_BUFFERING_SAMPLE_PROCESSED, 1, 7});
  events.Push({EC_CAP_FILE_COMPLETED, 1, kStillNameParam});
  events.Push({EC_STREAM_CONTROL_STARTED, 0, 1});
  // Waits for the event pushed last, so the earlier ones are already recorded when the report is
  // made. MATCH_CODE_EQUAL looks at the code alone; the pattern's zero cookie therefore still
  // matches the pushed cookie 1.
  ASSERT_EQ(recorder.WaitForEvent({EC_STREAM_CONTROL_STARTED, 0, 0, MATCH_CODE_EQUAL}, 10000), S_OK);

  DebugOutputCapture output;
  framework.ReportMissingControlEvent(EC_STREAM_CONTROL_STARTED);
  Texts expected = kStartedExplanation;
  expected.insert(
      expected.end(),
      {kListHeading, u"Received a stream control stopped event, from an unknown filter with a cookie 0x00000006.\r\n",
       u"Received a file completed event for a successful capture with the file name test3.jpg.\r\n",
       u"Received a stream control started event, from an unknown filter with a cookie 0x00000001.\r\n", kListEnd});
  EXPECT_EQ(output.Texts(), expected);
  recorder.Stop();
}

// One row per code whose confirmation did not come.
struct MissingCase {
  const char* name;
  LONG code;
  // Counts the explanation only, without the heading and the end line.
  size_t explanationLines;
  std::u16string firstLine;
  friend void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }
};

class ReportMissing : public ::testing::TestWithParam<MissingCase> {};

// Nothing was recorded here, so the heading and the end line stand next to each other after the
// explanation.
TEST_P(ReportMissing, WritesItsExplanationThenTheEmptyList) {
  const MissingCase& c = GetParam();
  CCaptureFramework framework;
  DebugOutputCapture output;
  framework.ReportMissingControlEvent(c.code);
  const Texts texts = output.Texts();
  // The 2 stands for the heading and the end line; five explanation lines make seven in all. An
  // ASSERT, because the checks below index into the list.
  ASSERT_EQ(texts.size(), c.explanationLines + 2);
  // With no explanation the first line is already the heading, so there is nothing to compare with
  // firstLine.
  if (c.explanationLines > 0) {
    EXPECT_EQ(texts.front(), c.firstLine);
  }
  EXPECT_EQ(texts[c.explanationLines], kListHeading);
  EXPECT_EQ(texts.back(), kListEnd);
}

// "Other" shows that a code without an explanation still gets the event list. Only the first
// explanation line is compared in this table; the full text for a missing start is checked in the
// test above.
INSTANTIATE_TEST_SUITE_P(
    Codes, ReportMissing,
    ::testing::Values(
        MissingCase{"Started", EC_STREAM_CONTROL_STARTED, 6, kStartedExplanation.front()},
        MissingCase{"Stopped", EC_STREAM_CONTROL_STOPPED, 5,
                    u"CCaptureFramework: Failed to retrieve the control stream event for stopping audio or video. This "
                    u"event indicates to the application that the\r\n"},
        MissingCase{"FileCompleted", EC_CAP_FILE_COMPLETED, 2,
                    u"CCaptureFramework: Failed to retrieve the captured event, did your camera driver deliver the "
                    u"still image frame to the media framework?\r\n"},
        MissingCase{"Other", EC_COMPLETE, 0, u""}),
    [](const ::testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.name); });

}  // namespace
