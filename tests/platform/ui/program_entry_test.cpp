// The platform answers the program's own options before the application starts, and lets every
// other start through, with the termination signals handled from then on.
#include "platform/ui/program_entry.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/termination_signals.h"
#include "tests/platform/kernel/fake_video_nodes.h"
#include "tests/platform/kernel/test_support.h"

namespace ombrix::ui {
namespace {

// The expected strings below spell these values out: the version line is "camtool 9.8.7\n" and the
// help shows the description right after the usage line, so a change here must be made there too.
constexpr ProgramIdentity kProgram{"camtool", "9.8.7", "Shows pictures."};

// An empty exitCode means the application goes on to start; a value means the program ends with
// that code.
struct Answer {
  std::optional<int> exitCode;
  std::string out;
  std::string err;
};

Answer Ask(std::vector<const char*> args) {
  // The program name takes argv[0], so Ask({"--help"}) passes an argc of 2 and Ask({}) an argc of
  // 1.
  args.insert(args.begin(), "camtool");
  std::ostringstream out;
  std::ostringstream err;
  const auto code = AnswerCommandLine(static_cast<int>(args.size()), args.data(), kProgram, out, err);
  return {code, out.str(), err.str()};
}

bool TerminationHandled() {
  // A null new action makes sigaction only report the current disposition. Anything but SIG_DFL
  // counts as handled, SIG_IGN included.
  struct sigaction now{};
  sigaction(SIGTERM, nullptr, &now);
  return now.sa_handler != SIG_DFL;
}

TEST(ProgramEntry, WithoutArgumentsTheApplicationStartsWithTheTerminationSignalsHandled) {
  ASSERT_FALSE(TerminationHandled());
  const Answer answer = Ask({});
  EXPECT_FALSE(answer.exitCode);
  EXPECT_EQ(answer.out, "");
  EXPECT_EQ(answer.err, "");
  EXPECT_TRUE(TerminationHandled());
  // Dispositions belong to the whole process, so they go back here; the bad usage test expects
  // SIGTERM at its default.
  RestoreTerminationSignals();
  EXPECT_FALSE(TerminationHandled());
}

TEST(ProgramEntry, VersionAndHelpAnswerOnStandardOutputAndEnd) {
  EXPECT_EQ(Ask({"--version"}).exitCode, 0);
  EXPECT_EQ(Ask({"--version"}).out, "camtool 9.8.7\n");

  setenv("OMBRIX_CAMERAS", "v4l2", 1);
  for (const char* option : {"--help", "-h"}) {
    SCOPED_TRACE(option);
    const Answer answer = Ask({option});
    EXPECT_EQ(answer.exitCode, 0);
    EXPECT_EQ(answer.err, "");
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // help begins with this text.
    EXPECT_EQ(answer.out.rfind("usage: camtool [--help | --version]\n\nShows pictures.\n", 0), 0u) << answer.out;
    // Every setting with its current value, where files go, and how to drive and end the program.
    for (const char* part : {"OMBRIX_CAMERAS", "now \"v4l2\"", "OMBRIX_TRUST", "OMBRIX_DISPLAY", "OMBRIX_DEVICE_ROOT",
                             "OMBRIX_AUDIO", "DISPLAY", "current folder", "postmsg --list", "WM_CLOSE", "ombrix-<uid>",
                             "headless"}) {
      EXPECT_NE(answer.out.find(part), std::string::npos) << part;
    }
  }
  unsetenv("OMBRIX_CAMERAS");
}

TEST(ProgramEntry, HelpNamesTheCamerasFoundAndTheCamerasDefault) {
  struct Case {
    const char* cameras;
    const char* found;
  };
  // Numbers follow the order of the setting. With "v4l2,null" the metadata node /dev/video1 takes
  // no number, so /dev/video2 is CAM2 and the synthetic camera CAM3. A node with an empty name is
  // shown by its path alone.
  const Case cases[] = {
      {"v4l2,null",
       "      cameras now: CAM1: USB Camera (/dev/video0), CAM2: /dev/video2, CAM3: the synthetic camera\n"},
      {"null,/dev/video2", "      cameras now: CAM1: the synthetic camera, CAM2: /dev/video2\n"},
      {"none", "      cameras now: none\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cameras);
    kernel::test::EnvGuard env("OMBRIX_CAMERAS", c.cameras);
    kernel::test::FakeVideoNodes nodes({kernel::test::CaptureNode("/dev/video0", "USB Camera"),
                                        kernel::test::MetadataNode("/dev/video1"),
                                        kernel::test::CaptureNode("/dev/video2", "")});
    kernel::testing::ResetDeviceTables();
    const Answer answer = Ask({"--help"});
    // One joined string proves the three lines adjacent, and that the default stays "v4l2,null"
    // whatever the current value.
    EXPECT_NE(answer.out.find("default v4l2,null\n      now \"" + std::string(c.cameras) + "\"\n" + c.found),
              std::string::npos)
        << answer.out;
  }
}

TEST(ProgramEntry, AnythingElseIsBadUsageInOneLine) {
  struct Case {
    std::vector<const char*> args;
    const char* named;
  };
  // An option is accepted only alone: after a valid first argument, the second is the one named,
  // even if it is an option itself.
  const Case cases[] = {
      {{"--frob"}, "'--frob'"},
      {{"capture.asf"}, "'capture.asf'"},
      {{"--help", "extra"}, "'extra'"},
      {{"--version", "--help"}, "'--help'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    const Answer answer = Ask(c.args);
    EXPECT_EQ(answer.exitCode, 2);
    EXPECT_EQ(answer.out, "");
    EXPECT_EQ(answer.err, std::string("camtool: unknown argument ") + c.named + " (try camtool --help)\n");
    EXPECT_FALSE(TerminationHandled());  // the program ends here as it always did
  }
}

}  // namespace
}  // namespace ombrix::ui
