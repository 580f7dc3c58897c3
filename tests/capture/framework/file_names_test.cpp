// The still and video file names: patterns, the number probes over real files, and the
// expanded names handed out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "capture/capture_framework.h"
#include "capture/file_name_pattern.h"
#include "platform/kernel/debug_output.h"
#include "platform/win/wstring.h"
#include "tests/capture/framework/capture_framework_inspector.h"
#include "tests/capture/framework/graph_doubles.h"

namespace {

using ombrix::capture::testing::CallLog;
using ombrix::capture::testing::FakeMux;
using ombrix::capture::testing::FakeStillSink;
using ombrix::kernel::testing::DebugOutputCapture;
using Texts = std::vector<std::u16string>;
using Calls = std::vector<std::string>;

const std::u16string kTooLong =
    u"CCaptureFramework: internal buffer insufficient for the file name to store, file is larger than the file system "
    u"can handle as a path.\r\n";
// A positive number, so SUCCEEDED would be true for it; the tests therefore compare with the exact
// value.
constexpr HRESULT kInsufficientBuffer = 122;

// Runs each test in an empty folder of its own, since the probes look at the current folder.
class FileNamesTest : public ::testing::Test {
 protected:
  FileNamesTest() {
    // The random seed and the test's name keep the folders of different tests apart.
    folder_ = std::filesystem::temp_directory_path() /
              ("ombrix-names-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Files left by an earlier run under the same name would be taken for existing recordings and
    // shift the expected numbers.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
    mux.Attach(new FakeMux(log));
    // Attach takes a pointer without adding a reference, so the one that the ComPtr later releases
    // is added by hand.
    mux->AddRef();
    sink.Attach(new FakeStillSink(log));
    sink->AddRef();
  }
  ~FileNamesTest() override {
    // The old current folder is restored first, so the test's folder is no longer in use when it
    // is removed.
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(folder_);
  }
  void Touch(const char* name) { std::ofstream(folder_ / name) << "x"; }
  // Kept out of the constructor, since some tests need a framework that has no sinks yet.
  void AttachSinks() {
    inspect.CaptureFileSink() = static_cast<IFileSinkFilter*>(mux.Get());
    inspect.StillFileSink() = static_cast<IFileSinkFilter2*>(sink.Get());
  }
  std::u16string StillName() {
    WCHAR name[MAX_PATH];
    // Going in, the length is the buffer's capacity; coming out, it is the length of the name.
    DWORD length = MAX_PATH;
    EXPECT_EQ(framework.GetStillFileName(name, &length), S_OK);
    return name;
  }

  // Declared before the two sinks, which are built with it, and so destroyed after them.
  CallLog log;
  ComPtr<FakeMux> mux;
  ComPtr<FakeStillSink> sink;
  CCaptureFramework framework;
  CaptureFrameworkInspector inspect{framework};
  DebugOutputCapture output;

 private:
  std::filesystem::path folder_;
  std::filesystem::path previous_;
};

// From 3, test3.asf and test4.asf exist, so the number moves to 5. The sink double creates no
// file, so the second call finds test5.asf still free and stays there instead of searching from
// the start.
TEST_F(FileNamesTest, VideoNumberMovesPastExistingFilesAndNeverBack) {
  AttachSinks();
  Touch("test3.asf");
  Touch("test4.asf");
  inspect.VideoFileIndex() = 3;
  EXPECT_EQ(framework.SetVideoFileName(u"test%d.asf"), S_OK);
  EXPECT_EQ(inspect.VideoFileIndex(), 5);
  EXPECT_EQ(log.Calls(), (Calls{"MuxFileName test5.asf"}));
  EXPECT_EQ(framework.SetVideoFileName(u"test%d.asf"), S_OK);
  EXPECT_EQ(inspect.VideoFileIndex(), 5);
  EXPECT_TRUE(output.Texts().empty());
}

// Without "%d" each number gives the same name. The existing file moves the number from 0 to 1,
// the expansion is then unchanged, and the probe must stop there or it would go on through every
// number.
TEST_F(FileNamesTest, VideoPatternWithoutNumberStopsWhenTheNameRepeats) {
  AttachSinks();
  Touch("fixed.asf");
  EXPECT_EQ(framework.SetVideoFileName(u"fixed.asf"), S_OK);
  EXPECT_EQ(inspect.VideoFileIndex(), 1);
  EXPECT_EQ(log.Calls(), (Calls{"MuxFileName fixed.asf"}));
}

// The number after 32767 wraps to -32768, and that name is still given to the sink. A negative
// number at the start of a later call means no probe and no call to the sink, though the new
// pattern is stored.
TEST_F(FileNamesTest, VideoNumberWrapsAtSixteenBitsAndThenStopsProbing) {
  AttachSinks();
  Touch("test32767.asf");
  inspect.VideoFileIndex() = 32767;
  EXPECT_EQ(framework.SetVideoFileName(u"test%d.asf"), S_OK);
  EXPECT_EQ(inspect.VideoFileIndex(), -32768);
  EXPECT_EQ(log.Calls(), (Calls{"MuxFileName test-32768.asf"}));
  log.Clear();
  EXPECT_EQ(framework.SetVideoFileName(u"other%d.asf"), S_OK);
  EXPECT_TRUE(log.Calls().empty());  // the sink keeps its name
  EXPECT_EQ(WcsCmp(inspect.VideoPattern(), u"other%d.asf"), 0);
}

// A null name fails without a message. A missing sink is no error for video, in contrast to
// stills, and a refusing sink's own result is passed on.
TEST_F(FileNamesTest, VideoNameWithoutSinkOrNameAndARefusingSink) {
  EXPECT_EQ(framework.SetVideoFileName(nullptr), E_FAIL);
  EXPECT_EQ(framework.SetVideoFileName(u"clip%d.asf"), S_OK);  // no sink yet: only kept
  EXPECT_EQ(WcsCmp(inspect.VideoPattern(), u"clip%d.asf"), 0);
  AttachSinks();
  mux->setFileNameResult = E_ACCESSDENIED;
  EXPECT_EQ(framework.SetVideoFileName(u"clip%d.asf"), E_ACCESSDENIED);
  EXPECT_EQ(output.Texts(), (Texts{u"CCaptureFramework: Failed to set the capture file name.\r\n"}));
}

// The still sink gets the pattern unexpanded, where the video sink gets a finished name. The
// framework finds its own number: test0.jpg and test1.jpg exist, so it settles on 2.
TEST_F(FileNamesTest, StillPatternGoesToTheSinkAndTheNumberToTheFirstFreeFile) {
  AttachSinks();
  Touch("test0.jpg");
  Touch("test1.jpg");
  EXPECT_EQ(framework.SetStillFileName(u"test%d.jpg"), S_OK);
  EXPECT_EQ(log.Calls(), (Calls{"StillMode 2", "StillFileName test%d.jpg"}));
  EXPECT_EQ(inspect.StillFileIndex(), 2);
  EXPECT_EQ(StillName(), u"test2.jpg");
}

// The second call gives 0 again and not 1, because each call resets the number before it probes
// and no file was made in between.
TEST_F(FileNamesTest, StillPatternStartsAgainFromZeroEachTime) {
  AttachSinks();
  EXPECT_EQ(framework.SetStillFileName(u"test%d.jpg"), S_OK);
  EXPECT_EQ(inspect.StillFileIndex(), 0);
  EXPECT_EQ(framework.SetStillFileName(u"test%d.jpg"), S_OK);
  EXPECT_EQ(inspect.StillFileIndex(), 0);
}

// A name without "%d" uses mode 1 instead of 2 and does not reset the number: 4 becomes 5 for the
// existing file, then 6 on the pass that meets the same name again.
TEST_F(FileNamesTest, PlainStillNameIsOverwrittenAndKeepsTheNumber) {
  AttachSinks();
  Touch("shot.jpg");
  inspect.StillFileIndex() = 4;
  EXPECT_EQ(framework.SetStillFileName(u"shot.jpg"), S_OK);
  EXPECT_EQ(log.Calls(), (Calls{"StillMode 1", "StillFileName shot.jpg"}));
  EXPECT_EQ(inspect.StillFileIndex(), 6);  // two passes: the second repeats the name
  inspect.StillFileIndex() = -5;           // wrapped: no probe
  EXPECT_EQ(framework.SetStillFileName(u"shot.jpg"), S_OK);
  EXPECT_EQ(inspect.StillFileIndex(), -5);
}

TEST_F(FileNamesTest, StillNameFailuresKeepThePatternAlreadyStored) {
  EXPECT_EQ(framework.SetStillFileName(nullptr), E_FAIL);
  EXPECT_TRUE(output.Texts().empty());
  inspect.StillFileIndex() = 3;
  EXPECT_EQ(framework.SetStillFileName(u"img%d.jpg"), E_FAIL);
  EXPECT_EQ(output.Texts(), (Texts{u"CCaptureFramework: No file sink available to set the file name\r\n"}));
  EXPECT_EQ(WcsCmp(inspect.StillPattern(), u"img%d.jpg"), 0);
  // The number was 3. It is reset, and the pattern stored, before the missing sink is noticed, so
  // both changes outlast the failure.
  EXPECT_EQ(inspect.StillFileIndex(), -1);

  AttachSinks();
  output.Clear();
  // The mode is set before the name, so a refused mode gives only the flags message; the name is
  // refused in the second call, once the mode works again.
  sink->setModeResult = E_INVALIDARG;
  EXPECT_EQ(framework.SetStillFileName(u"img%d.jpg"), E_INVALIDARG);
  sink->setModeResult = S_OK;
  sink->setFileNameResult = E_ACCESSDENIED;
  EXPECT_EQ(framework.SetStillFileName(u"img%d.jpg"), E_ACCESSDENIED);
  EXPECT_EQ(output.Texts(), (Texts{u"CCaptureFramework: Setting the file sink flags failed.\r\n",
                                   u"CCaptureFramework: Setting the file sink file name failed.\r\n"}));
  EXPECT_EQ(inspect.StillFileIndex(), -1);  // no probe after a failure
}

TEST_F(FileNamesTest, ExpandedNamesFitTheCallersBufferOrTellTheLength) {
  WCHAR name[16];
  // The filler makes any write into a buffer that is too small visible.
  std::fill(std::begin(name), std::end(name), u'#');
  DWORD length = 0;
  EXPECT_EQ(framework.GetVideoFileName(nullptr, &length), kInsufficientBuffer);
  EXPECT_EQ(length, 9u);  // test0.asf
  // The capacity includes the terminator: test0.asf has 9 characters, so 9 is too small and 10
  // just fits. The length handed back leaves the terminator out.
  length = 9;
  EXPECT_EQ(framework.GetVideoFileName(name, &length), kInsufficientBuffer);
  EXPECT_EQ(name[0], u'#');  // too small: untouched
  length = 10;
  EXPECT_EQ(framework.GetVideoFileName(name, &length), S_OK);
  EXPECT_EQ(std::u16string(name), u"test0.asf");
  EXPECT_EQ(length, 9u);
  // The still number starts at -1, so the default name test-1.jpg has 10 characters and needs 11
  // with its terminator.
  length = 11;
  EXPECT_EQ(framework.GetStillFileName(name, &length), S_OK);
  EXPECT_EQ(std::u16string(name), u"test-1.jpg");
  EXPECT_EQ(framework.GetStillFileName(name, nullptr), E_FAIL);
  EXPECT_EQ(output.Texts(), (Texts{u"CCaptureFramework: invalid pointer given for the string length.\r\n"}));
}

TEST_F(FileNamesTest, AnExpansionLongerThanAPathFails) {
  const std::u16string pattern = std::u16string(257, u'v') + u"%d";
  // Written straight into the framework's buffer, so no probe runs and the number is still 0 for
  // the first expansion.
  WcsCopy(inspect.VideoPattern(), FILE_PATTERN_CHARS, pattern.c_str());
  DWORD length = MAX_PATH;
  WCHAR name[MAX_PATH];
  EXPECT_EQ(framework.GetVideoFileName(name, &length), S_OK);  // 258 characters fit
  // The number now takes six characters: 257 + 6 = 263, more than the 260 of MAX_PATH, while 257 +
  // 1 = 258 left room for the terminator.
  inspect.VideoFileIndex() = -32768;
  EXPECT_EQ(framework.GetVideoFileName(name, &length), E_FAIL);
  // Expands the same pattern and fails in the same way, so the long message appears twice before
  // the message of its own.
  EXPECT_EQ(framework.ApplyVideoFileName(), E_FAIL);
  EXPECT_EQ(output.Texts(),
            (Texts{kTooLong, kTooLong, u"CCaptureFramework: Failed to retrieve the capture file name.\r\n"}));
}

struct PatternCase {
  const char* name;
  std::u16string pattern;
  LONG number;
  std::u16string expanded;
  friend void PrintTo(const PatternCase& c, std::ostream* os) { *os << c.name; }
};

class ExpandPattern : public ::testing::TestWithParam<PatternCase> {};

// A pattern is never a printf format: only "%d" takes the number.
TEST_P(ExpandPattern, SubstitutesOnlyTheNumber) {
  const PatternCase& c = GetParam();
  WCHAR out[MAX_PATH];
  size_t length = 0;
  // ASSERT, because out is not initialized and must not be read when the expansion fails.
  ASSERT_TRUE(ExpandFileNamePattern(c.pattern.c_str(), c.number, out, MAX_PATH, &length));
  EXPECT_EQ(std::u16string(out), c.expanded);
  EXPECT_EQ(length, c.expanded.size());
}

// In "%%d%" the first percent sign has no d after it and stays, "%d" takes the 5 and the last sign
// stays, which gives "%5%". Both places in "%d_%d" take the same number.
INSTANTIATE_TEST_SUITE_P(
    Patterns, ExpandPattern,
    ::testing::Values(PatternCase{"Default", u"test%d.jpg", 7, u"test7.jpg"},
                      PatternCase{"Negative", u"test%d.jpg", -1, u"test-1.jpg"},
                      PatternCase{"Smallest", u"v%d", -32768, u"v-32768"},
                      PatternCase{"NoNumber", u"fixed.asf", 3, u"fixed.asf"},
                      PatternCase{"TwoNumbers", u"%d_%d", 12, u"12_12"},
                      PatternCase{"OtherConversions", u"a%s%x%n%%d%", 5, u"a%s%x%n%5%"},
                      PatternCase{"Empty", u"", 1, u""}),
    [](const ::testing::TestParamInfo<PatternCase>& info) { return std::string(info.param.name); });

TEST(ExpandPatternTest, ANameThatDoesNotFitLeavesTheBufferAlone) {
  WCHAR out[6] = u"#####";
  size_t length = 99;
  // The expansion would be "ab100cd". It is refused whole, not cut short, and both the buffer and
  // the length keep their earlier values.
  EXPECT_FALSE(ExpandFileNamePattern(u"ab%dcd", 100, out, 6, &length));  // 7 characters
  EXPECT_EQ(std::u16string(out), u"#####");
  EXPECT_EQ(length, 99u);
  EXPECT_TRUE(ExpandFileNamePattern(u"ab%dc", 10, out, 6, &length));  // 5 and the terminator
  EXPECT_EQ(std::u16string(out), u"ab10c");
}

}  // namespace
