// postmsg driving a real windowed program through its endpoint.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <sstream>

#include "child_process.h"
#include "platform/remote/wire/message_table.h"
#include "platform/remote/wire/protocol.h"
#include "platform/remote/wire/socket_folder.h"
#include "platform/remote/wire/unix_socket.h"
#include "platform/ui/controls.h"
#include "platform/ui/message.h"
#include "tests/support/temp_folder.h"
#include "tests/support/x_tools.h"

namespace ombrix::remote {
namespace {

using testing::ChildProcess;
using test_support::TempFolder;
using namespace std::chrono_literals;

// Waits end as soon as the line or the exit arrives; this only bounds a hang.
constexpr auto kTimeout = 20s;

// An exit code of -1 also stands for a tool that did not end in time.
struct ToolRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Every process of a test shares a private runtime folder, so other programs of this user never
// get in the way.
class RemoteWindowedTest : public ::testing::Test {
 protected:
  // Moves the socket folder below temp for the program and the tool alike. display is read at each
  // call, so a test that changes it must do so before it starts the program.
  std::map<std::string, std::string> Environment() const {
    return {{"XDG_RUNTIME_DIR", temp.path().string()}, {"OMBRIX_DISPLAY", display}};
  }

  std::unique_ptr<ChildProcess> StartProgram() {
    // stderr isn't captured, so whatever the program reports there appears in the test's own
    // output.
    auto program = std::make_unique<ChildProcess>(std::vector<std::string>{OMBRIX_REMOTE_TESTWIN, windowClass},
                                                  Environment(), false);
    EXPECT_TRUE(program->Started());
    return program;
  }

  // The program prints "ready" after it has made its windows and just before its message loop, so
  // whatever is posted from here on finds its target.
  void StartAndWaitReady() {
    program = StartProgram();
    ASSERT_EQ(program->ReadLine(kTimeout), "ready");
  }

  // Runs the tool to its end and copies its output before the ChildProcess goes. On a time-out the
  // exit code is -1, and the destructor kills the tool.
  ToolRun Postmsg(std::vector<std::string> args, std::vector<std::string> prefix = {}) {
    std::vector<std::string> argv = prefix;
    argv.push_back(OMBRIX_POSTMSG);
    argv.insert(argv.end(), args.begin(), args.end());
    ChildProcess tool(argv, Environment(), true);
    ToolRun run;
    run.exitCode = tool.Finish(kTimeout).value_or(-1);
    run.out = tool.Out();
    run.err = tool.Err();
    return run;
  }

  // --send and the single line it printed.
  std::string Send(std::vector<std::string> args) {
    // Options must stand before the target; after it they are a usage error.
    args.insert(args.begin(), "--send");
    const ToolRun run = Postmsg(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.out;
  }

  // A control is addressed as CLASS/ID, such as 103 for the edit.
  std::string Child(int id) const { return windowClass + "/" + std::to_string(id); }
  // "@TARGET": the handle form of a target.
  static std::string HandleOf(const std::string& target) {
    std::string argument = "@";
    argument += target;
    return argument;
  }

  // Mirrors the layout the endpoint uses: the runtime folder, then ombrix-UID, then PID.sock.
  std::filesystem::path SocketOf(pid_t pid) const {
    return temp.path() / ("ombrix-" + std::to_string(geteuid())) / (std::to_string(pid) + ".sock");
  }

  // The program must end cleanly: a sanitizer report in its endpoint thread shows up here.
  void TearDown() override {
    // A test that started no program, or has already collected its end and reset the pointer, has
    // nothing to close. The result of the WM_CLOSE is ignored because a test may have closed the
    // window itself; the exit code is what counts.
    if (program) {
      Postmsg({windowClass, "WM_CLOSE"});
      EXPECT_EQ(program->Finish(kTimeout), 0);
    }
  }

  // Declared before program, so a program still running is killed before its folder is removed.
  TempFolder temp;
  std::string display = "headless";
  // The pid keeps the class names of test runs side by side apart.
  std::string windowClass = "RemoteTestWin" + std::to_string(getpid());
  std::unique_ptr<ChildProcess> program;
};

TEST_F(RemoteWindowedTest, ListsTheProgramsWindowsNewestFirst) {
  StartAndWaitReady();
  const ToolRun run = Postmsg({"--list"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::istringstream lines(run.out);
  // The program makes its "Vanish" window after the main one, so that line comes first.
  std::string vanish, main;
  std::getline(lines, vanish);
  std::getline(lines, main);
  EXPECT_NE(vanish.find("\t" + windowClass + "Vanish\tVanishing"), std::string::npos) << run.out;
  EXPECT_NE(main.find("\t" + windowClass + "\tRemote Test \xCE\xA9"), std::string::npos) << run.out;
  // rfind at position 0 tests how the line starts.
  EXPECT_EQ(main.rfind("0x", 0), 0u) << main;

  // The handle as listed is a target of its own.
  const std::string handle = main.substr(0, main.find('\t'));
  EXPECT_EQ(Send({HandleOf(handle), "WM_GETTEXT"}), "Remote Test \xCE\xA9\n");
}

TEST_F(RemoteWindowedTest, PostsReachTheWindowsQueueWithHandlesFilledIn) {
  StartAndWaitReady();
  // 0x00050077 splits into the low word 0x77, which is 119, and the high word 5. Without an lParam
  // the sender is "none".
  EXPECT_EQ(Postmsg({windowClass, "WM_COMMAND", "0x00050077"}).exitCode, 0);
  EXPECT_EQ(program->ReadLine(kTimeout), "command 119 5 none");
  // The "@" argument becomes the control's handle, valid in the receiving process: the program
  // answers "child" only if lParam equals its own GetDlgItem result.
  EXPECT_EQ(Postmsg({windowClass, "WM_COMMAND", "104", HandleOf(Child(104))}).exitCode, 0);
  EXPECT_EQ(program->ReadLine(kTimeout), "command 104 0 child");
  // The target is given by title here, and 4 is the scroll code in the low word.
  EXPECT_EQ(Postmsg({"Remote Test \xCE\xA9", "WM_HSCROLL", "4", HandleOf(Child(105))}).exitCode, 0);
  EXPECT_EQ(program->ReadLine(kTimeout), "hscroll 4 child");
}

TEST_F(RemoteWindowedTest, ClickingCheckBoxesActsAsAUsersClick) {
  StartAndWaitReady();
  struct Step {
    int id;
    const char* checkAfter;
  };
  // The automatic box flips with each click, 1 and then 0. The plain one only notifies its parent,
  // so it stays 0.
  const Step steps[] = {{101, "1\n"}, {101, "0\n"}, {102, "0\n"}};
  for (const Step& step : steps) {
    ASSERT_EQ(Postmsg({Child(step.id), "BM_CLICK"}).exitCode, 0);
    // The click is posted, not sent. Reading the program's line first makes sure it has been
    // handled before the state is asked for.
    EXPECT_EQ(program->ReadLine(kTimeout), "command " + std::to_string(step.id) + " 0 child");
    EXPECT_EQ(Send({Child(step.id), "BM_GETCHECK"}), step.checkAfter) << step.id;
  }
  // The first output is the message's own result, 0; the new state shows only in the query after
  // it.
  EXPECT_EQ(Send({Child(102), "BM_SETCHECK", "1"}), "0\n");
  EXPECT_EQ(Send({Child(102), "BM_GETCHECK"}), "1\n");
}

TEST_F(RemoteWindowedTest, TextCrossesAsUtf8BothWays) {
  StartAndWaitReady();
  EXPECT_EQ(Send({Child(103), "WM_GETTEXT"}), "caf\xC3\xA9\n");
  // Characters of two, three and four bytes in UTF-8; the last one takes a surrogate pair in
  // UTF-16.
  const std::string text = "\xC3\x9Cn\xC3\xAF \xE2\x80\x93 \xF0\x9F\x93\xB7";
  EXPECT_EQ(Send({Child(103), "WM_SETTEXT", "0", text}), "1\n");
  EXPECT_EQ(Send({Child(103), "WM_GETTEXT"}), text + "\n");
  // Without --send the text is still delivered whole (as a send, so it is never left dangling).
  EXPECT_EQ(Postmsg({Child(103), "WM_SETTEXT", "0", "posted"}).exitCode, 0);
  EXPECT_EQ(Send({Child(103), "WM_GETTEXT"}), "posted\n");
  // The size of 4 includes the terminating null, which leaves three characters.
  EXPECT_EQ(Send({Child(103), "WM_GETTEXT", "4"}), "pos\n");
  EXPECT_EQ(Postmsg({Child(103), "EM_LIMITTEXT", "3"}).exitCode, 0);
}

TEST_F(RemoteWindowedTest, ComboAndTrackbarAnswerSends) {
  StartAndWaitReady();
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // The cases share one program and build on each other: the selection is -1 until it is set to 1,
  // and the trackbar stands at 25 until it is moved to 60. Item 9 doesn't exist, so the answer is
  // the error value -1.
  const Case cases[] = {
      {{Child(104), "CB_GETCOUNT"}, "3\n"},
      {{Child(104), "CB_GETCURSEL"}, "-1\n"},
      {{Child(104), "CB_SETCURSEL", "1"}, "1\n"},
      {{Child(104), "CB_GETCURSEL"}, "1\n"},
      {{Child(104), "CB_GETLBTEXT", "1"}, "1280x720 \xE2\x80\x93 MJPG\n"},
      {{Child(104), "CB_GETLBTEXT", "2"}, "\xC3\x9Cn\xC3\xAF" "code\n"},
      {{Child(104), "CB_GETLBTEXT", "9"}, "-1\n"},
      {{Child(105), "TBM_GETRANGEMIN"}, "0\n"},
      {{Child(105), "TBM_GETRANGEMAX"}, "100\n"},
      {{Child(105), "TBM_GETPOS"}, "25\n"},
      {{Child(105), "TBM_SETPOS", "1", "60"}, "0\n"},
      {{Child(105), "TBM_GETPOS"}, "60\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Send(c.args), c.out) << c.args[1] << " " << (c.args.size() > 2 ? c.args[2] : "");
}

TEST_F(RemoteWindowedTest, SendsAreAnsweredInsideAModalMessageBox) {
  StartAndWaitReady();
  ASSERT_EQ(Postmsg({windowClass, "WM_COMMAND", "300"}).exitCode, 0);
  // Printed before the program opens the box, so the box may not exist yet when this line arrives.
  EXPECT_EQ(program->ReadLine(kTimeout), "command 300 0 none");
  // The wait covers that gap. 65535 is the ID of the control that holds the box's text.
  const ToolRun waited = Postmsg({"--wait", "20", "--send", "Remote Modal/65535", "WM_GETTEXT"});
  EXPECT_EQ(waited.exitCode, 0) << waited.err;
  EXPECT_EQ(waited.out, "Modal text \xC3\xBC\n");
  EXPECT_EQ(Send({Child(105), "TBM_GETPOS"}), "25\n") << "the owner's controls answer while the box runs";
  // Button 1 is OK. Clicking it ends the box's own message loop, and MessageBoxW returns 1 to the
  // handler, which is still inside command 300.
  ASSERT_EQ(Postmsg({"Remote Modal/1", "BM_CLICK"}).exitCode, 0);
  EXPECT_EQ(program->ReadLine(kTimeout), "messagebox 1");
}

TEST_F(RemoteWindowedTest, WaitsForAWindowThatAppearsLater) {
  // postmsg starts before the program exists, so only waiting can find the window.
  ChildProcess waiting({OMBRIX_POSTMSG, "--wait", "20", "--send", Child(103), "WM_GETTEXT"}, Environment(), true);
  // The tool could be given its target in advance because windowClass depends on the test's pid,
  // not on the program's.
  StartAndWaitReady();
  EXPECT_EQ(waiting.Finish(kTimeout), 0) << waiting.Err();
  EXPECT_EQ(waiting.Out(), "caf\xC3\xA9\n");
}

TEST_F(RemoteWindowedTest, MissingWindowsAndBadUsageHaveTheirExitCodes) {
  StartAndWaitReady();
  struct Case {
    std::vector<std::string> args;
    int exitCode;
  };
  // Exit code 1 means that the window is missing or went away, 2 that the command line is wrong.
  // The order matters: the first case must fail before any message reaches the "Vanish" window,
  // the second makes that window destroy itself, and the third relies on it being gone.
  const Case cases[] = {
      {{windowClass + "Vanish", "--send", "WM_GETTEXT"}, 2},  // options come first
      {{"--send", windowClass + "Vanish", "WM_GETTEXT"}, 1},  // it destroys itself mid-request
      {{windowClass + "Vanish", "WM_CLOSE"}, 1},              // and stays gone
      {{Child(999), "BM_CLICK"}, 1},
      {{"--wait", "0.2", "NoSuchWindow", "WM_CLOSE"}, 1},
      {{windowClass, "WM_GETTEXT"}, 2},
      {{windowClass, "WM_COPYDATA"}, 2},
      {{windowClass}, 2},
  };
  for (const Case& c : cases) {
    const ToolRun run = Postmsg(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args[0] << " " << c.args[1] << ": " << run.err;
    // A failure must also say something on stderr, whichever code it has.
    EXPECT_NE(run.err, "") << c.args[0];
  }
  EXPECT_EQ(Send({Child(103), "WM_GETTEXT"}), "caf\xC3\xA9\n") << "the program still serves";
}

TEST_F(RemoteWindowedTest, AnotherUserCannotReachTheEndpoint) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run a client as another user";
  if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs setpriv";
  StartAndWaitReady();
  // Done after the start, and only to the outer folder; the endpoint's folder inside keeps its
  // mode.
  chmod(temp.path().c_str(), 0755);  // only the endpoint's own folder stands in the way
  ChildProcess intruder({"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                         OMBRIX_REMOTE_RAWCLIENT, SocketOf(program->Pid()).string()},
                        Environment(), true);
  // The client fails at connecting, so the folder stops it before the server could look at who it
  // is.
  EXPECT_EQ(intruder.Finish(kTimeout), 3) << intruder.Out();
  EXPECT_EQ(intruder.Out().rfind("connect failed", 0), 0u) << intruder.Out();
  EXPECT_EQ(Send({Child(103), "WM_GETTEXT"}), "caf\xC3\xA9\n");
}

// Bounded fuzz against the real endpoint: random frames never make the program do anything.
TEST_F(RemoteWindowedTest, GarbageOnTheSocketNeverDisturbsTheProgram) {
  StartAndWaitReady();
  const auto socket = SocketOf(program->Pid());
  std::mt19937 random(99);
  for (int round = 0; round < 200; ++round) {
    std::vector<std::uint8_t> payload(random() % 40);
    for (auto& byte : payload) byte = static_cast<std::uint8_t>(random());
    // With at least two bytes, the version is made valid and the second byte is 2 or 3, so that
    // more of the garbage gets past the first checks. Shorter payloads stay as they are.
    if (payload.size() > 1) payload[0] = kProtocolVersion, payload[1] = static_cast<std::uint8_t>(2 + random() % 2);
    int error = 0;
    const UnixSocket connection = UnixSocket::Connect(socket, std::chrono::steady_clock::now() + 5s, &error);
    ASSERT_TRUE(connection.Valid()) << error;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    // Even rounds send a proper frame with random content; in odd rounds the length itself is
    // random or cut short.
    if (round % 2 == 0) {
      (void)connection.WriteFrame(payload, deadline);
    } else {
      (void)connection.WriteAll(payload, deadline);
    }
    // Ends the input, so that a request too short for its length is settled at once and not by a
    // time-out.
    shutdown(connection.Fd(), SHUT_WR);
    std::vector<std::uint8_t> reply;
    // A closed connection without a reply is fine too; a reply that does come must decode and must
    // not be Ok.
    if (connection.ReadFrame(kMaxReplyBytes, deadline, reply) == IoResult::Ok) {
      const auto decoded = DecodeReply(reply, nullptr);
      ASSERT_TRUE(decoded);
      EXPECT_NE(decoded->status, Status::Ok) << "round " << round;
    }
  }
  EXPECT_EQ(Send({Child(103), "WM_GETTEXT"}), "caf\xC3\xA9\n");
  ASSERT_EQ(Postmsg({windowClass, "WM_CLOSE"}).exitCode, 0);
  // The program prints a line for each command, scroll or close it receives, in order. If "close"
  // is the next one, none of those came before it.
  EXPECT_EQ(program->ReadLine(kTimeout), "close") << "nothing else reached the window";
}

TEST_F(RemoteWindowedTest, TheSocketGoesWithTheProgram) {
  StartAndWaitReady();
  const auto socket = SocketOf(program->Pid());
  ASSERT_TRUE(std::filesystem::exists(socket));
  struct stat info {};
  ASSERT_EQ(stat(socket.parent_path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(Postmsg({windowClass, "WM_CLOSE"}).exitCode, 0);
  EXPECT_EQ(program->Finish(kTimeout), 0);
  // The program's end has been collected, so TearDown must not find it and wait for it again.
  program.reset();
  EXPECT_FALSE(std::filesystem::exists(socket)) << "removed at exit";

  // A killed program leaves its socket behind; the next postmsg ignores it and removes it.
  auto killed = StartProgram();
  ASSERT_EQ(killed->ReadLine(kTimeout), "ready");
  const auto left = SocketOf(killed->Pid());
  kill(killed->Pid(), SIGKILL);
  // SIGKILL is 9, so the code is 137. The program had no chance to remove its socket.
  EXPECT_EQ(killed->Finish(kTimeout), 128 + SIGKILL);
  ASSERT_TRUE(std::filesystem::exists(left));
  const ToolRun run = Postmsg({"--list"});
  EXPECT_EQ(run.exitCode, 0);
  // No windows and no complaint: a socket left by a dead process is no error.
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  EXPECT_FALSE(std::filesystem::exists(left));
}

// The program started first makes its "Late" window after the other program made its own: the
// real creation times, not the start order of the programs, choose the target and the listing.
TEST_F(RemoteWindowedTest, AnOlderProgramsLaterWindowIsTheNewest) {
  StartAndWaitReady();
  const std::string newerClass = windowClass + "B";
  ChildProcess newer({OMBRIX_REMOTE_TESTWIN, newerClass}, Environment(), false);
  ASSERT_EQ(newer.ReadLine(kTimeout), "ready");
  // The program started second makes its "Late" window first. Waiting for each "late" line before
  // going on fixes the order in which the two windows are made.
  for (auto& [target, process] : {std::pair{newerClass, &newer}, std::pair{windowClass, program.get()}}) {
    ASSERT_EQ(Postmsg({target, "WM_COMMAND", "301"}).exitCode, 0);
    ASSERT_EQ(process->ReadLine(kTimeout), "command 301 0 none");
    ASSERT_EQ(process->ReadLine(kTimeout), "late") << target;
  }

  // Both programs now have a window called "Late", so only the creation time can decide between
  // them.
  EXPECT_EQ(Postmsg({"Late", "WM_COMMAND", "7"}).exitCode, 0);
  EXPECT_EQ(program->ReadLine(kTimeout), "late command 7");
  const ToolRun list = Postmsg({"--list"});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  std::istringstream lines(list.out);
  std::string first, second;
  std::getline(lines, first);
  std::getline(lines, second);
  EXPECT_NE(first.find("\t" + windowClass + "Late\tLate"), std::string::npos) << list.out;
  EXPECT_NE(second.find("\t" + newerClass + "Late\tLate"), std::string::npos) << list.out;

  ASSERT_EQ(Postmsg({newerClass, "WM_CLOSE"}).exitCode, 0);
  // Had command 7 gone to this program, its "late command" line would come before "close".
  EXPECT_EQ(newer.ReadLine(kTimeout), "close") << "nothing else reached the newer program";
  EXPECT_EQ(newer.Finish(kTimeout), 0);
}

TEST_F(RemoteWindowedTest, AnUnsafeFolderLeavesTheProgramRunningWithoutAnEndpoint) {
  const auto folder = temp.path() / ("ombrix-" + std::to_string(geteuid()));
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  // The umask may have cut mkdir's mode; the test needs the folder to be really open to others.
  chmod(folder.c_str(), 0755);
  ChildProcess unserved({OMBRIX_REMOTE_TESTWIN, windowClass}, Environment(), true);
  ASSERT_EQ(unserved.ReadLine(kTimeout), "ready");
  EXPECT_FALSE(std::filesystem::exists(SocketOf(unserved.Pid())));
  // Without an endpoint the program can't be closed through postmsg, so a signal ends it.
  kill(unserved.Pid(), SIGTERM);
  // Also reads stderr to its end, which Err() needs below.
  unserved.Finish(kTimeout);
  // Headless, the program also says once how to end it: that line is the view's, not the endpoint's.
  std::string err = unserved.Err();
  const std::string headless = "ombrix: running headless";
  // Removes that line with its line end: from at up to and including the next newline.
  if (const size_t at = err.find(headless); at != std::string::npos) err.erase(at, err.find('\n', at) + 1 - at);
  // Compared as a whole, so the problem must be reported exactly once and with nothing else.
  EXPECT_EQ(err, "ombrix: remote endpoint not opened: " + folder.string() + " is open to other users\n");
}

// The X11 view shows a combo box's list in a menu loop of its own; a send must be answered while
// it is open (the sender would otherwise wait until the user closes it).
TEST_F(RemoteWindowedTest, SendsAreAnsweredWhileAComboListIsOpenOnX11) {
  if (std::getenv("OMBRIX_REMOTE_X11_TESTS") == nullptr || std::getenv("DISPLAY") == nullptr) {
    GTEST_SKIP() << "runs on its own X server (ctest's platform_remote_windowed_x11)";
  }
  // Must be set before the start, when the environment is put together.
  display = "x11";
  StartAndWaitReady();
  std::optional<POINT> origin;
  // The window may reach the X server after "ready" is printed, so its position is asked for until
  // it is there.
  for (const auto deadline = std::chrono::steady_clock::now() + kTimeout;
       !origin && std::chrono::steady_clock::now() < deadline;) {
    origin = test_support::xtools::XOrigin("Remote Test .*");
  }
  // origin is read next, for a click at client (180, 51): 120 + 120 / 2 and 40 + 22 / 2.
  ASSERT_TRUE(origin) << "the window never showed on the X server";
  // The middle of the closed combo box (client 120,40, 120x22).
  test_support::xtools::Run("xdotool mousemove " + std::to_string(origin->x + 180) + " " +
                            std::to_string(origin->y + 51) + " click 1");
  // Once this line has arrived the list is opening, so the sends below meet the menu loop and not
  // the program's own.
  ASSERT_EQ(program->ReadLine(kTimeout), "command 104 7 child") << "CBN_DROPDOWN, as the list opens";

  const ToolRun count = Postmsg({"--send", Child(104), "CB_GETCOUNT"});
  EXPECT_EQ(count.exitCode, 0) << count.err;
  EXPECT_EQ(count.out, "3\n");
  EXPECT_EQ(Send({Child(103), "WM_GETTEXT"}), "caf\xC3\xA9\n");

  test_support::xtools::Run("xdotool key Escape");
  EXPECT_EQ(program->ReadLine(kTimeout), "command 104 8 child") << "CBN_CLOSEUP, as the list closes";
  EXPECT_EQ(Send({Child(104), "CB_GETCURSEL"}), "-1\n") << "dismissed, nothing chosen";
}

// postmsg's names must be the core's numbers.
TEST(RemoteMessageNames, MatchTheWindowingCore) {
  const std::map<std::string_view, UINT> core = {
      {"WM_NULL", WM_NULL},           {"WM_SETTEXT", WM_SETTEXT},       {"WM_GETTEXT", WM_GETTEXT},
      {"WM_GETTEXTLENGTH", WM_GETTEXTLENGTH}, {"WM_CLOSE", WM_CLOSE},   {"WM_KEYDOWN", WM_KEYDOWN},
      {"WM_KEYUP", WM_KEYUP},         {"WM_CHAR", WM_CHAR},             {"WM_COMMAND", WM_COMMAND},
      {"WM_HSCROLL", WM_HSCROLL},     {"WM_VSCROLL", WM_VSCROLL},       {"WM_USER", WM_USER},
      {"BM_GETCHECK", BM_GETCHECK},   {"BM_SETCHECK", BM_SETCHECK},     {"BM_CLICK", BM_CLICK},
      {"EM_LIMITTEXT", EM_LIMITTEXT}, {"CB_GETCOUNT", CB_GETCOUNT},     {"CB_GETCURSEL", CB_GETCURSEL},
      {"CB_GETLBTEXT", CB_GETLBTEXT}, {"CB_GETLBTEXTLEN", CB_GETLBTEXTLEN}, {"CB_SETCURSEL", CB_SETCURSEL},
      {"CB_SHOWDROPDOWN", CB_SHOWDROPDOWN}, {"TBM_GETPOS", TBM_GETPOS}, {"TBM_GETRANGEMIN", TBM_GETRANGEMIN},
      {"TBM_GETRANGEMAX", TBM_GETRANGEMAX}, {"TBM_SETPOS", TBM_SETPOS},
  };
  // Equal counts show up a name that postmsg lacks, and the lookup below one that only postmsg
  // has.
  EXPECT_EQ(MessageNames().size(), core.size());
  for (const MessageName& entry : MessageNames()) {
    const auto found = core.find(entry.name);
    ASSERT_NE(found, core.end()) << entry.name;
    EXPECT_EQ(entry.number, found->second) << entry.name;
  }
  // These three have no name in the table, but their lParam is a pointer, which means nothing in
  // another process. They must be recognised by number alone.
  EXPECT_EQ(MarshalOf(WM_NOTIFY), Marshal::Pointer);
  EXPECT_EQ(MarshalOf(CB_ADDSTRING), Marshal::Pointer);
  EXPECT_EQ(MarshalOf(WM_NCCREATE), Marshal::Pointer);
}

}  // namespace
}  // namespace ombrix::remote
