// The capability and format operations on the pins' stream configurations, and the saved formats.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "capture/capture_framework.h"
#include "platform/com/task_allocator.h"
#include "platform/kernel/debug_output.h"
#include "tests/capture/framework/capture_framework_inspector.h"
#include "tests/capture/framework/graph_doubles.h"

namespace {

using ombrix::capture::testing::CallLog;
using ombrix::capture::testing::FakeStreamConfig;
using ombrix::capture::testing::MakeVideoType;
using ombrix::kernel::testing::DebugOutputCapture;
using Texts = std::vector<std::u16string>;

// Casts the format block without looking at formattype, so pass only a type with a non-null
// VIDEOINFOHEADER block. The tests use the width as the format's identity: 640 is what the pin
// starts with, 320 or 1280 is what a test sets.
LONG WidthOf(const AM_MEDIA_TYPE* mt) { return reinterpret_cast<const VIDEOINFOHEADER*>(mt->pbFormat)->bmiHeader.biWidth; }

// Until Configure is called a stream has no configuration interface. The tests then steer the
// framework through two switches, a configuration double on the pin and the graph-ready flag, and
// judge it by the result, the saved format, the double's call log and the debug text.
class StreamFormatsTest : public ::testing::Test {
 protected:
  // Gives the stream a configuration double whose every call returns result.
  FakeStreamConfig& Configure(StreamType stream, HRESULT result = S_OK) {
    ComPtr<FakeStreamConfig> config;
    config.Attach(new FakeStreamConfig(log, "pin"));
    // Attach takes over the reference from new, and the local ComPtr releases it on return. This
    // extra reference keeps the double alive for the slot in the framework and for the reference
    // handed back to the test.
    config->AddRef();
    config->result = result;
    config->caps.push_back(MakeVideoType(640, 480, 333333));
    // A separate object from the capability above, so a test can see the current format change to
    // 320 while the capability list stays as it was.
    config->current = MakeVideoType(640, 480, 333333);
    inspect.StreamConfig(stream) = config.Get();
    return *config.Get();
  }

  // Declared first and so destroyed last: the framework's slots may still hold doubles that were
  // built on this log.
  CallLog log;
  CCaptureFramework framework;
  CaptureFrameworkInspector inspect{framework};
  DebugOutputCapture output;
};

// No pin is configured here either, so E_FAIL instead of VFW_E_NO_INTERFACE shows that the stream
// number is checked before the pin is looked up.
TEST_F(StreamFormatsTest, AnInvalidStreamIsRejectedByEveryOperation) {
  int count = 0, size = 0;
  AM_MEDIA_TYPE* mt = nullptr;
  BYTE caps[STREAM_CONFIG_CAPS_BYTES];
  const MediaTypePtr format = MakeVideoType(320, 240, 666667);
  EXPECT_EQ(framework.GetNumberOfCapabilities(4, &count, &size), E_FAIL);
  EXPECT_EQ(framework.GetStreamCaps(4, 0, &mt, caps), E_FAIL);
  EXPECT_EQ(framework.GetFormat(4, &mt), E_FAIL);
  EXPECT_EQ(framework.SetFormat(4, format.get()), E_FAIL);
  // The count constructor: four equal lines, one for each of the four calls above.
  EXPECT_EQ(output.Texts(), Texts(4, u"CCaptureFramework: Invalid stream requested.\r\n"));
  // A rejected SetFormat must not have put its format in some other stream's slot.
  for (StreamType stream = 0; stream < STREAM_TYPE_COUNT; ++stream) EXPECT_FALSE(inspect.SavedFormat(stream));
}

TEST_F(StreamFormatsTest, APinWithoutConfigurationAnswersNoInterfaceSilently) {
  int count = 0, size = 0;
  AM_MEDIA_TYPE* mt = nullptr;
  BYTE caps[STREAM_CONFIG_CAPS_BYTES];
  EXPECT_EQ(framework.GetNumberOfCapabilities(STREAM_AUDIO, &count, &size), VFW_E_NO_INTERFACE);
  EXPECT_EQ(framework.GetStreamCaps(STREAM_AUDIO, 0, &mt, caps), VFW_E_NO_INTERFACE);
  EXPECT_EQ(framework.GetFormat(STREAM_AUDIO, &mt), VFW_E_NO_INTERFACE);
  // Checked before SetFormat is called, so the silence is asserted for the three reading
  // operations only.
  EXPECT_TRUE(output.Texts().empty());

  const MediaTypePtr format = MakeVideoType(320, 240, 666667);
  // With a ready graph the format has to reach the pin, so a missing interface fails the call and
  // nothing is saved. The order of the two halves matters: the slot must still be empty when the
  // failing call is checked.
  inspect.GraphReady() = TRUE;
  EXPECT_EQ(framework.SetFormat(STREAM_AUDIO, format.get()), VFW_E_NO_INTERFACE);
  EXPECT_FALSE(inspect.SavedFormat(STREAM_AUDIO));
  inspect.GraphReady() = FALSE;
  EXPECT_EQ(framework.SetFormat(STREAM_AUDIO, format.get()), S_OK);  // kept for the next graph
  EXPECT_TRUE(inspect.SavedFormat(STREAM_AUDIO));
}

// One row for each stream. The failure lines stand in the order in which the test makes its calls,
// because the whole list is compared at once. PrintTo makes a failing test show the row's name.
struct StreamLines {
  const char* name;
  StreamType stream;
  Texts failures;            // count, caps, format
  std::u16string formatRead;  // empty: no line on success
  friend void PrintTo(const StreamLines& c, std::ostream* os) { *os << c.name; }
};

class EachStream : public StreamFormatsTest, public ::testing::WithParamInterface<StreamLines> {};

// Runs two rounds on one framework: first a pin that fails every call, whose result must come back
// unchanged with one line per call, then a pin that works.
TEST_P(EachStream, WritesItsOwnLinesAndReturnsThePinsResult) {
  const StreamLines& s = GetParam();
  Configure(s.stream, E_UNEXPECTED);
  int count = 0, size = 0;
  AM_MEDIA_TYPE* mt = nullptr;
  BYTE caps[STREAM_CONFIG_CAPS_BYTES];
  EXPECT_EQ(framework.GetNumberOfCapabilities(s.stream, &count, &size), E_UNEXPECTED);
  EXPECT_EQ(framework.GetStreamCaps(s.stream, 0, &mt, caps), E_UNEXPECTED);
  EXPECT_EQ(framework.GetFormat(s.stream, &mt), E_UNEXPECTED);
  EXPECT_EQ(output.Texts(), s.failures);

  // Drops the three failure lines so that the last comparison sees the second round alone. The
  // next Configure call puts a fresh double, which answers S_OK, in the place of the failing one.
  output.Clear();
  Configure(s.stream);
  ASSERT_EQ(framework.GetNumberOfCapabilities(s.stream, &count, &size), S_OK);
  // Configure puts exactly one entry in the double's capability list.
  EXPECT_EQ(count, 1);
  ASSERT_EQ(framework.GetFormat(s.stream, &mt), S_OK);
  EXPECT_EQ(WidthOf(mt), 640);
  // The type returned by GetFormat belongs to the caller, who has to free it.
  DeleteMediaType(mt);
  EXPECT_EQ(output.Texts(), s.formatRead.empty() ? Texts{} : Texts{s.formatRead});
}

// The texts are compared character for character, spelling and line ends included, so a change of
// wording in the framework needs the same change here. The lambda turns each row's name into the
// test's suffix, so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Streams, EachStream,
    ::testing::Values(
        StreamLines{"Preview",
                    STREAM_PREVIEW,
                    {u"CCaptureFramework: Unable to retrieve the number of preview capabilities.\r\n",
                     u"CCaptureFramework: Failed to get the preview stream caps.\r\n",
                     u"CCaptureFramework: Failed to retrieve the preview format.\r\n"},
                    u"CCaptureFramework: succedd to retrieve the preview format.\r\n"},
        StreamLines{"Still",
                    STREAM_STILL,
                    {u"CCaptureFramework: Unable to retrieve the number of still capabilities.\r\n",
                     u"CCaptureFramework: Failed to get the still stream caps.\r\n",
                     u"CCaptureFramework: Failed to retrieve the still format.\r\n"},
                    u"CCaptureFramework: succedd to retrieve the still format.\r\n"},
        StreamLines{"Capture",
                    STREAM_CAPTURE,
                    {u"CCaptureFramework: Unable to retrieve the number of capture capabilities.\r\n",
                     u"CCaptureFramework: Failed to get the capture stream caps.\r\n",
                     u"CCaptureFramework: Failed to retrieve the capture format.\r\n"},
                    u""},
        StreamLines{"Audio",
                    STREAM_AUDIO,
                    {u"CCaptureFramework: Unable to retrieve the number of audio capabilities.\r\n",
                     u"CCaptureFramework: Failed to get the audio stream caps.\r\n",
                     u"CCaptureFramework: Failed to retrieve the audio format.\r\n"},
                    u""}),
    [](const ::testing::TestParamInfo<StreamLines>& info) { return std::string(info.param.name); });

// The pin has a configuration, yet while the graph is not ready SetFormat must leave it alone and
// only fill the stream's slot.
TEST_F(StreamFormatsTest, WithoutGraphAFormatIsOnlyKeptAndNullClearsIt) {
  FakeStreamConfig& pin = Configure(STREAM_CAPTURE);
  MediaTypePtr format = MakeVideoType(320, 240, 666667);
  ASSERT_EQ(framework.SetFormat(STREAM_CAPTURE, format.get()), S_OK);
  format.reset();  // the framework keeps a copy of its own
  ASSERT_TRUE(inspect.SavedFormat(STREAM_CAPTURE));
  EXPECT_EQ(WidthOf(inspect.SavedFormat(STREAM_CAPTURE).get()), 320);
  // No call reached the double, so its current format keeps the width of 640 while the saved one
  // has 320.
  EXPECT_TRUE(log.Calls().empty());
  EXPECT_EQ(WidthOf(pin.current.get()), 640);

  // Null is a valid argument that empties the slot; it succeeds and writes no line.
  EXPECT_EQ(framework.SetFormat(STREAM_CAPTURE, nullptr), S_OK);
  EXPECT_FALSE(inspect.SavedFormat(STREAM_CAPTURE));
  EXPECT_TRUE(output.Texts().empty());
}

// With the graph ready the format goes to the pin and into the slot. The exact log comparison also
// rules out a second call; its entry holds the double's name and the width.
TEST_F(StreamFormatsTest, AReadyPinGetsTheFormatAtOnce) {
  FakeStreamConfig& pin = Configure(STREAM_STILL);
  inspect.GraphReady() = TRUE;
  const MediaTypePtr format = MakeVideoType(320, 240, 666667);
  ASSERT_EQ(framework.SetFormat(STREAM_STILL, format.get()), S_OK);
  EXPECT_EQ(log.Calls(), (std::vector<std::string>{"SetFormat pin 320"}));
  EXPECT_EQ(WidthOf(pin.current.get()), 320);
  EXPECT_TRUE(inspect.SavedFormat(STREAM_STILL));
}

// The copy must succeed before the old format is let go. Were the slot emptied first, a failed
// copy would leave the stream with no format instead of the 320 one.
TEST_F(StreamFormatsTest, ACopyThatCannotBeMadeKeepsThePreviousFormat) {
  const MediaTypePtr first = MakeVideoType(320, 240, 666667);
  ASSERT_EQ(framework.SetFormat(STREAM_PREVIEW, first.get()), S_OK);
  const MediaTypePtr second = MakeVideoType(1280, 720, 333333);
  {
    // Covers the SetFormat call alone. Both formats are made outside this block, so the allocation
    // that fails is the framework's own copy.
    ombrix::com::testing::ScopedAllocationFailure noMemory;
    EXPECT_EQ(framework.SetFormat(STREAM_PREVIEW, second.get()), E_FAIL);
  }
  EXPECT_EQ(output.Texts(), (Texts{u"CCaptureFramework: Unable to grab a copy of the format to be set.\r\n"}));
  ASSERT_TRUE(inspect.SavedFormat(STREAM_PREVIEW));
  EXPECT_EQ(WidthOf(inspect.SavedFormat(STREAM_PREVIEW).get()), 320);
}

}  // namespace
