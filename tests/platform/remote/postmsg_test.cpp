/*
 * Runs postmsg inside the test process against real Unix sockets, with fake windows behind them,
 * and checks the exit code, both output streams and the messages that reached the windows. The
 * fixture points XDG_RUNTIME_DIR at a temporary folder and starts one server on the socket named
 * for the test's own process ID. Tests that need a second program fork a child just for its live
 * process ID and put another server, or a silent or abandoned socket, on that ID's path.
 * Environment, folder and server are shared state, so they are set up in that order and the server
 * is taken down before the variable is restored.
 */
#include "platform/remote/postmsg/run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <future>
#include <sstream>

#include "fake_windows.h"
#include "platform/remote/server/server.h"
#include "platform/remote/wire/socket_folder.h"
#include "tests/support/temp_folder.h"

namespace ombrix::remote::postmsg {
namespace {

using remote::testing::FakeWindows;
using remote::testing::H;
using test_support::TempFolder;

struct Outcome {
  int exitCode;
  std::string out;
  std::string err;
};

struct Line {
  std::uint64_t handle;
  pid_t pid;
  // Class and title already joined by their tab, since the row is written out as it stands: handle
  // 0x10 gives "0x10", the process ID and then "OMBRIX" and "Ombrix", all separated by tabs.
  std::string classAndTitle;
};

// What --list prints for these windows.
std::string Listed(const std::vector<Line>& lines) {
  std::ostringstream out;
  // std::hex stays set on a stream until it is changed, so each row goes back to std::dec before
  // the process ID; otherwise the ID would come out in hexadecimal.
  for (const Line& line : lines)
    out << "0x" << std::hex << line.handle << std::dec << '\t' << line.pid << '\t' << line.classAndTitle << '\n';
  return out.str();
}

// A live process for a test to stand a fake endpoint in: a child that waits until it is let go.
class LiveChild {
 public:
  // The child blocks in read until the pipe reaches end of file, which happens once the parent's
  // write end is closed. If pipe or fork fails, pid_ stays at or becomes -1.
  LiveChild() {
    if (pipe(gate_) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      // The child must drop its own copy of the write end. While it held that copy, read would see
      // no end of file, and the destructor would wait for ever.
      close(gate_[1]);
      char byte;
      (void)!read(gate_[0], &byte, 1);
      // _exit ends the child at once, without running the exit handlers or flushing the buffered
      // output it inherited from the test program.
      _exit(0);
    }
    close(gate_[0]);
  }
  ~LiveChild() {
    // Closing comes before waiting because it is what lets the child go. The check on pid_ matters
    // too: waitpid with -1 would wait for whichever child it found.
    close(gate_[1]);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  // A copy would close the same descriptor twice and wait twice for the same child.
  LiveChild(const LiveChild&) = delete;
  LiveChild& operator=(const LiveChild&) = delete;
  pid_t Pid() const { return pid_; }

 private:
  int gate_[2] = {-1, -1};
  pid_t pid_ = -1;
};

// The arguments leave out the program name, so the first element is already an option or the
// target. String streams keep the two outputs apart for the checks.
Outcome Postmsg(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  const int code = RunPostmsg(args, out, err);
  return {code, out.str(), err.str()};
}

// A process stand-in: a server on "<pid>.sock" in the user's socket folder over fake windows.
struct FakeProcess {
  FakeProcess(const std::filesystem::path& folder, pid_t pid) : path(SocketPath(folder, pid)) {
    std::string error;
    UnixSocket listener = UnixSocket::Listen(path, &error);
    // An EXPECT, because gtest's ASSERT macros return from the function and so cannot be used in a
    // constructor.
    EXPECT_TRUE(listener.Valid()) << error;
    ServerOptions options;
    options.allowedUid = geteuid();
    // The server works on the windows member itself, not on a snapshot: tests add windows after
    // this point and later runs see them.
    server = std::make_unique<Server>(std::move(listener), windows, options);
  }
  ~FakeProcess() {
    // The server goes first, while windows still exists and before its socket file is removed.
    server.reset();
    unlink(path.c_str());
  }
  std::filesystem::path path;
  FakeWindows windows;
  std::unique_ptr<Server> server;
};

class RemotePostmsgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    // The value is copied because setenv may invalidate the pointer getenv returned. An optional
    // keeps "was not set" apart from "was set to nothing", so that TearDown can restore either.
    if (saved) savedRuntime_ = saved;
    setenv("XDG_RUNTIME_DIR", temp.path().c_str(), 1);
    // Asked for only after the variable is set, so that the folder lies in the temporary one and
    // not in the user's own.
    folder = SocketFolder();
    ASSERT_EQ(PrepareSocketFolder(folder, MissingFolder::Create), "");
    self = std::make_unique<FakeProcess>(folder, getpid());
    // The order of these calls is the order of creation: 0x20 is the newer window and comes first
    // in listings. The tab in its title is there to test how listings and targets treat it.
    self->windows.AddTopLevel(0x10, "OMBRIX", "Ombrix");
    self->windows.AddTopLevel(0x20, "#32770", "Capture\tPin");
    self->windows.AddChild(0x20, 1002, 0x21);
    self->windows.SetText(0x21, u"\u00E9t\u00E9");
  }
  void TearDown() override {
    self.reset();
    if (savedRuntime_) {
      setenv("XDG_RUNTIME_DIR", savedRuntime_->c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
  }

  TempFolder temp;
  std::filesystem::path folder;
  std::unique_ptr<FakeProcess> self;

 private:
  std::optional<std::string> savedRuntime_;
};

// The title's tab is printed as a space, so a row keeps exactly four tab-separated fields.
TEST_F(RemotePostmsgTest, ListsWindowsOneALine) {
  const Outcome run = Postmsg({"--list"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, Listed({{0x20, getpid(), "#32770\tCapture Pin"}, {0x10, getpid(), "OMBRIX\tOmbrix"}}));
}

TEST_F(RemotePostmsgTest, DeliversToEachFormOfTarget) {
  struct Case {
    std::vector<std::string> args;
    std::uint64_t hwnd;
    WPARAM wParam;
    LPARAM lParam;
  };
  // The forms of target are a class or title, "@" with a handle, and either with "/ID" for a
  // child: "#32770/1002" is the child 1002 of the dialog, handle 0x21. In WPARAM or LPARAM a
  // leading "@" asks for a window's handle, so "@OMBRIX" arrives as 0x10, while a bare number
  // arrives as itself, in decimal, hexadecimal or negative. "--" ends the options.
  const Case cases[] = {
      {{"OMBRIX", "WM_COMMAND", "32775"}, 0x10, 32775, 0},
      {{"Capture\tPin", "0x111", "0x10", "-1"}, 0x20, 0x10, -1},
      {{"@0x10", "WM_CLOSE"}, 0x10, 0, 0},
      {{"#32770/1002", "BM_CLICK"}, 0x21, 0, 0},
      {{"OMBRIX", "WM_COMMAND", "1002", "@#32770/1002"}, 0x10, 1002, 0x21},
      {{"--", "@0x20", "WM_COMMAND", "@OMBRIX"}, 0x20, 0x10, 0},
      {{"OMBRIX", "wm_command", "7"}, 0x10, 7, 0},
  };
  for (const Case& c : cases) {
    // The call record grows across the cases, so each one is checked as exactly one more than
    // before, and the last entry is its own.
    const std::size_t before = self->windows.Calls().size();
    const Outcome run = Postmsg(c.args);
    ASSERT_EQ(run.exitCode, 0) << c.args[0] << ": " << run.err;
    EXPECT_EQ(run.out, "");
    const auto calls = self->windows.Calls();
    ASSERT_EQ(calls.size(), before + 1) << c.args[0];
    EXPECT_FALSE(calls.back().sent);
    EXPECT_EQ(calls.back().hwnd, H(c.hwnd)) << c.args[0];
    EXPECT_EQ(calls.back().wParam, c.wParam) << c.args[0];
    EXPECT_EQ(calls.back().lParam, c.lParam) << c.args[0];
  }
}

TEST_F(RemotePostmsgTest, SendPrintsTheResultOrTheText) {
  self->windows.SetResult(0x0400, -5);  // TBM_GETPOS
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // The cases depend on their order: each WM_GETTEXT after the first reads what the WM_SETTEXT
  // before it stored. The result -5 shows that numbers are printed signed, and the last line shows
  // that an empty text still gets its newline.
  const Case cases[] = {
      {{"--send", "OMBRIX", "TBM_GETPOS"}, "-5\n"},
      {{"--send", "#32770/1002", "WM_GETTEXT"}, "\xC3\xA9t\xC3\xA9\n"},
      {{"--send", "#32770/1002", "WM_SETTEXT", "0", "na\xC3\xAFve"}, "1\n"},
      {{"--send", "#32770/1002", "WM_GETTEXT"}, "na\xC3\xAFve\n"},
      {{"--send", "#32770/1002", "WM_SETTEXT", "0", ""}, "1\n"},  // an empty text, asked for
      {{"--send", "#32770/1002", "WM_GETTEXT"}, "\n"},
  };
  for (const Case& c : cases) {
    const Outcome run = Postmsg(c.args);
    EXPECT_EQ(run.exitCode, 0) << c.args[2] << ": " << run.err;
    EXPECT_EQ(run.out, c.out) << c.args[2];
  }
}

TEST_F(RemotePostmsgTest, ExitCodesForMissingWindowsAndBadUsage) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* errorSays;  // a part of the one error line
  };
  // Exit code 1 means the arguments were sound but no such window was found; 2 means the arguments
  // themselves were refused. The out-of-range cases sit past their type: 0x1ffffffff needs 33 bits
  // where a message has 32, and 99999999999 does not fit a process ID.
  const Case cases[] = {
      {{"NoSuchWindow", "WM_CLOSE"}, 1, "no top-level window with class or title 'NoSuchWindow' (postmsg --list"},
      {{"#32770/9999", "BM_CLICK"}, 1, "'#32770' has no child window with ID 9999"},
      {{"@0x99", "WM_CLOSE"}, 1, "no top-level window @0x99 (postmsg --list"},
      {{"OMBRIX", "WM_COMMAND", "1", "@Nowhere"}, 1, "no top-level window 'Nowhere' for LPARAM"},
      {{}, 2, "give a TARGET and a MSG"},
      {{"OMBRIX"}, 2, "give a TARGET and a MSG"},
      {{"--bogus", "OMBRIX", "WM_CLOSE"}, 2, "unknown option '--bogus'"},
      {{"OMBRIX", "WM_NOPE"}, 2, "unknown MSG 'WM_NOPE'"},
      {{"OMBRIX", "0x1ffffffff"}, 2, "unknown MSG"},
      {{"OMBRIX", "WM_COMMAND", "12abc"}, 2, "bad WPARAM '12abc'"},
      {{"OMBRIX", "WM_COMMAND", "1", "2", "3"}, 2, "too many arguments"},
      {{"OMBRIX", "WM_GETTEXT"}, 2, "use --send"},
      {{"OMBRIX", "WM_SETTEXT"}, 2, "WM_SETTEXT (0xc) needs its text as LPARAM"},
      {{"OMBRIX", "WM_SETTEXT", "0"}, 2, "needs its text as LPARAM"},
      {{"OMBRIX", "0x4E", "0", "0x1234"}, 2, "WM_NOTIFY (0x4e) is refused as unsafe"},
      {{"OMBRIX", "WM_NOTIFY"}, 2, "WM_NOTIFY (0x4e) is refused as unsafe"},
      {{"OMBRIX", "cb_addstring", "0", "1"}, 2, "CB_ADDSTRING (0x143) is refused as unsafe"},
      {{"--list", "OMBRIX"}, 2, "--list takes nothing but --pid"},
      {{"--pid"}, 2, "--pid needs a process ID"},
      {{"--pid", "0", "--list"}, 2, "--pid needs a process ID, not '0'"},
      {{"--pid", "-5", "OMBRIX", "WM_CLOSE"}, 2, "not '-5'"},
      {{"--pid", "0x10", "OMBRIX", "WM_CLOSE"}, 2, "not '0x10'"},
      {{"--pid", "99999999999", "--list"}, 2, "not '99999999999'"},
      {{"--wait", "soon", "OMBRIX", "WM_CLOSE"}, 2, "not 'soon'"},
      {{"--wait"}, 2, "--wait needs a number"},
      {{"@", "WM_CLOSE"}, 2, "bad TARGET '@'"},
      {{"", "WM_CLOSE"}, 2, "bad TARGET ''"},
  };
  for (const Case& c : cases) {
    const Outcome run = Postmsg(c.args);
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    EXPECT_EQ(run.exitCode, c.exitCode) << joined << "-> " << run.err;
    EXPECT_NE(run.err.find(c.errorSays), std::string::npos) << joined << "-> " << run.err;
    // Exactly one newline: an error is a single line, with no usage text after it.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << joined << "-> " << run.err;
  }
  // One check after the loop covers all the cases, since a message delivered by one of them would
  // still be in the record.
  EXPECT_TRUE(self->windows.Calls().empty());
  const Outcome help = Postmsg({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("usage: postmsg [--pid PID] --list"), std::string::npos);
}

// Text beyond the bounds is refused by the endpoint; past the frame limit the endpoint answers
// before it has read the request, and postmsg must still get that answer.
TEST_F(RemotePostmsgTest, OversizeTextIsRefusedAsBadUsage) {
  for (std::size_t size : {kMaxRequestTextBytes + 1, 4 * kMaxRequestBytes}) {
    const Outcome run = Postmsg({"#32770/1002", "WM_SETTEXT", "0", std::string(size, 'x')});
    EXPECT_EQ(run.exitCode, 2) << size << ": " << run.err;
    EXPECT_NE(run.err, "") << size;
  }
  EXPECT_TRUE(self->windows.Calls().empty());
  // The old text is still there, so not even a cut-off part of the new one was stored.
  EXPECT_EQ(self->windows.Text(0x21), u"\u00E9t\u00E9");
}

TEST_F(RemotePostmsgTest, TheMostRecentlyCreatedMatchWinsAcrossProcesses) {
  // A live process started after this one, whose endpoint a second fake serves.
  const LiveChild child;
  // Both programs have a window 0x10 of class OMBRIX, so only the two call records tell which one
  // was reached. Being declared after child, this server is gone before the process it stands for
  // ends.
  FakeProcess newer(folder, child.Pid());
  newer.windows.AddTopLevel(0x10, "OMBRIX", "Ombrix 2");
  EXPECT_EQ(Postmsg({"OMBRIX", "WM_CLOSE"}).exitCode, 0);
  EXPECT_EQ(newer.windows.Calls().size(), 1u);
  EXPECT_TRUE(self->windows.Calls().empty());
  // Only the older process has a dialog.
  EXPECT_EQ(Postmsg({"#32770", "WM_CLOSE"}).exitCode, 0);
  EXPECT_EQ(self->windows.Calls().size(), 1u);
  const pid_t me = getpid();
  EXPECT_EQ(Postmsg({"--list"}).out, Listed({{0x10, child.Pid(), "OMBRIX\tOmbrix 2"},
                                             {0x20, me, "#32770\tCapture Pin"},
                                             {0x10, me, "OMBRIX\tOmbrix"}}));
  // The older process now makes a window after the newer one did: that window is the newest.
  self->windows.AddTopLevel(0x30, "OMBRIX", "Ombrix 3");
  EXPECT_EQ(Postmsg({"OMBRIX", "WM_CLOSE"}).exitCode, 0);
  ASSERT_EQ(self->windows.Calls().size(), 2u);
  EXPECT_EQ(self->windows.Calls()[1].hwnd, H(0x30));
  EXPECT_EQ(newer.windows.Calls().size(), 1u);
  // The rows are ordered by each window's creation and not grouped by program: the older process
  // holds the first, third and fourth, the newer one the second.
  EXPECT_EQ(Postmsg({"--list"}).out, Listed({{0x30, me, "OMBRIX\tOmbrix 3"},
                                             {0x10, child.Pid(), "OMBRIX\tOmbrix 2"},
                                             {0x20, me, "#32770\tCapture Pin"},
                                             {0x10, me, "OMBRIX\tOmbrix"}}));
}

// Two programs whose main windows have the same handle, as every program numbers its own.
TEST_F(RemotePostmsgTest, PidChoosesTheProgramAndAHandleInSeveralIsRefused) {
  const LiveChild child;
  FakeProcess other(folder, child.Pid());
  other.windows.AddTopLevel(0x10, "OMBRIX", "Ombrix 2");
  const pid_t me = getpid();
  const std::string mine = std::to_string(me);

  const Outcome onlyMine = Postmsg({"--pid", mine, "--list"});
  EXPECT_EQ(onlyMine.exitCode, 0) << onlyMine.err;
  EXPECT_EQ(onlyMine.out, Listed({{0x20, me, "#32770\tCapture Pin"}, {0x10, me, "OMBRIX\tOmbrix"}}));

  // By name the newer window would win; --pid keeps to the program named.
  EXPECT_EQ(Postmsg({"--pid", mine, "OMBRIX", "WM_CLOSE"}).exitCode, 0);
  ASSERT_EQ(self->windows.Calls().size(), 1u);
  EXPECT_EQ(self->windows.Calls()[0].hwnd, H(0x10));
  EXPECT_TRUE(other.windows.Calls().empty());

  const Outcome ambiguous = Postmsg({"@0x10", "WM_CLOSE"});
  // A handle found in two programs counts as bad usage, not as a missing window, because --pid can
  // settle it.
  EXPECT_EQ(ambiguous.exitCode, 2);
  // Newest program first, as the survey orders them.
  EXPECT_EQ(ambiguous.err, "postmsg: @0x10 is a window of 2 programs (processes " + std::to_string(child.Pid()) + ", " +
                               mine + "): name one with --pid PID\n");
  EXPECT_TRUE(other.windows.Calls().empty());

  EXPECT_EQ(Postmsg({"--pid", std::to_string(child.Pid()), "@0x10", "WM_CLOSE"}).exitCode, 0);
  EXPECT_EQ(other.windows.Calls().size(), 1u);
  EXPECT_EQ(Postmsg({"@0x20", "WM_CLOSE"}).exitCode, 0) << "a handle only one program has needs no --pid";
  EXPECT_EQ(self->windows.Calls().size(), 2u);

  // The handle is looked for only in the process named, and the error says which one that was.
  const Outcome notThere = Postmsg({"--pid", mine, "@0x99", "WM_CLOSE"});
  EXPECT_EQ(notThere.exitCode, 1);
  EXPECT_NE(notThere.err.find("no top-level window @0x99 in process " + mine), std::string::npos) << notThere.err;
}

TEST_F(RemotePostmsgTest, PidOfAProgramWithoutAnEndpointIsNamed) {
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  // Waiting reaps the child, so its ID no longer belongs to a process when postmsg is given it.
  waitpid(gone, nullptr, 0);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--pid", std::to_string(gone), "--list"},
        std::vector<std::string>{"--pid", std::to_string(gone), "OMBRIX", "WM_CLOSE"}}) {
    const Outcome run = Postmsg(args);
    EXPECT_EQ(run.exitCode, 1) << args.back();
    // Nothing is listed although the fixture's own program has windows: an ID without an endpoint
    // does not fall back to the others.
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("process " + std::to_string(gone) + " has no endpoint"), std::string::npos) << run.err;
  }
  EXPECT_TRUE(self->windows.Calls().empty());
}

// A live program whose endpoint takes connections but never answers (it hangs).
TEST_F(RemotePostmsgTest, ListNamesTheProgramsThatDidNotAnswerAndListsTheOthers) {
  const LiveChild hung;
  const auto path = SocketPath(folder, hung.Pid());
  std::string error;
  // The kernel completes connections to a listening socket before accept is called, so postmsg
  // connects normally and then runs out of time waiting for the reply.
  const UnixSocket silent = UnixSocket::Listen(path, &error);  // never accepts: nothing answers
  ASSERT_TRUE(silent.Valid()) << error;
  const Outcome run = Postmsg({"--list"});
  unlink(path.c_str());
  // The list is printed as far as it is known, but the exit code is 1, so a script can tell that
  // it is incomplete.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, Listed({{0x20, getpid(), "#32770\tCapture Pin"}, {0x10, getpid(), "OMBRIX\tOmbrix"}}));
  EXPECT_EQ(run.err, "postmsg: process " + std::to_string(hung.Pid()) + " (" + path.string() +
                         ") did not answer: no reply in time\n");
}

TEST_F(RemotePostmsgTest, StaleSocketsOfDeadProcessesAreIgnoredAndRemoved) {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  const auto stale = SocketPath(folder, child);
  {
    std::string error;
    // Closing a bound Unix socket leaves its file in the folder, just as a program that died
    // would.
    UnixSocket left = UnixSocket::Listen(stale, &error);  // closed without removing its file
    ASSERT_TRUE(left.Valid()) << error;
  }
  ASSERT_TRUE(std::filesystem::exists(stale));
  const Outcome run = Postmsg({"--list"});
  EXPECT_EQ(run.exitCode, 0);
  // Unlike a live program that does not answer, a dead one brings neither an error line nor a
  // failing exit code.
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, Listed({{0x20, getpid(), "#32770\tCapture Pin"}, {0x10, getpid(), "OMBRIX\tOmbrix"}}));
  EXPECT_FALSE(std::filesystem::exists(stale));
}

TEST_F(RemotePostmsgTest, WaitsForTheTargetToAppear) {
  // The future from std::async waits in its destructor, so the thread cannot outlive the fixture
  // even if an ASSERT returns early.
  auto later = std::async(std::launch::async, [] { return Postmsg({"--wait", "20", "Later", "WM_CLOSE"}); });
  // A second listing means that the first look found nothing and postmsg is trying again, so the
  // window really appears during the wait.
  ASSERT_TRUE(self->windows.WaitForListings(2)) << "postmsg should be looking already";
  self->windows.AddTopLevel(0x30, "Later", "");
  ASSERT_EQ(later.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  const Outcome run = later.get();
  EXPECT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(self->windows.Calls().size(), 1u);
  EXPECT_EQ(self->windows.Calls()[0].hwnd, H(0x30));

  const Outcome expired = Postmsg({"--wait", "0.3", "Never", "WM_CLOSE"});
  EXPECT_EQ(expired.exitCode, 1);
}

TEST_F(RemotePostmsgTest, AnUntrustedFolderIsNotUsed) {
  // Mode 0755 lets other users read and enter the folder. The server in it still runs, so the
  // failure comes from the mode alone.
  chmod(folder.c_str(), 0755);
  const Outcome run = Postmsg({"--list"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("open to other users"), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
}

TEST_F(RemotePostmsgTest, NoFolderMeansNoWindows) {
  self.reset();
  std::filesystem::remove_all(folder);
  // Listing nothing is a success, but a target that cannot be found still exits with 1.
  EXPECT_EQ(Postmsg({"--list"}).exitCode, 0);
  EXPECT_EQ(Postmsg({"OMBRIX", "WM_CLOSE"}).exitCode, 1);
}

}  // namespace
}  // namespace ombrix::remote::postmsg
