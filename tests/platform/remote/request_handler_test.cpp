/*
 * Calls the request handler directly, without sockets or encoding, and compares its reply with
 * what the fake windows recorded. The fixture holds a main window and a newer dialog with two
 * children; a test builds a request with Make, passes it to Handle and reads the status, result or
 * text. Refusals are proved by an empty call record as well as by the status. The fake can also
 * change, remove or silence a window partway through a request, which is how the race and timeout
 * cases are made.
 */
#include "platform/remote/server/request_handler.h"

#include <gtest/gtest.h>

#include "fake_windows.h"

namespace ombrix::remote {
namespace {

using testing::FakeWindows;
using testing::H;

constexpr std::uint64_t kMain = 0x100;
constexpr std::uint64_t kDialog = 0x200;
// The two children are addressed through their dialog and control ID: {kDialog, 1002} resolves to
// kEdit and {kDialog, 1003} to kCombo. Their own handles are not accepted as targets.
constexpr std::uint64_t kEdit = 0x201;
constexpr std::uint64_t kCombo = 0x202;
constexpr UINT kCommand = 0x0111;

// An Argument holds a number, a window or a text, and which of them it holds is part of what the
// handler checks. The defaults are therefore spelled as 64-bit zeros, to be plain numbers.
Request Make(Operation operation, WindowRef target, std::uint32_t message, Argument wParam = std::uint64_t{0},
             Argument lParam = std::uint64_t{0}) {
  Request request;
  request.operation = operation;
  request.target = target;
  request.message = message;
  request.wParam = std::move(wParam);
  request.lParam = std::move(lParam);
  return request;
}

class RemoteRequestHandlerTest : public ::testing::Test {
 protected:
  RemoteRequestHandlerTest() {
    windows.AddTopLevel(kMain, "OMBRIX", "Ombrix");
    windows.AddTopLevel(kDialog, "#32770", "Capture Parameters");
    windows.AddChild(kDialog, 1002, kEdit);
    windows.AddChild(kDialog, 1003, kCombo);
  }

  FakeWindows windows;
  // Declared after windows because it is built on it; members are destroyed in reverse order, so
  // the handler goes first.
  RequestHandler handler{windows, 1000};
};

TEST_F(RemoteRequestHandlerTest, ListsTopLevelWindowsNewestFirst) {
  // A default Request asks for the list.
  const Reply reply = handler.Handle(Request{});
  ASSERT_EQ(reply.status, Status::Ok);
  ASSERT_EQ(reply.windows.size(), 2u);
  EXPECT_EQ(reply.windows[0].handle, kDialog);
  EXPECT_EQ(reply.windows[0].className, "#32770");
  EXPECT_EQ(reply.windows[0].title, "Capture Parameters");
  EXPECT_EQ(reply.windows[1].handle, kMain);
  // Strictly greater, as equal stamps would leave the order of the two windows undecided.
  EXPECT_GT(reply.windows[0].createdNs, reply.windows[1].createdNs);
}

TEST_F(RemoteRequestHandlerTest, PostsWithWindowArgumentsResolvedToHandles) {
  // The same 1002 appears twice with different meanings: as a number it reaches WPARAM unchanged,
  // while inside a WindowRef it names a child and reaches LPARAM as that child's handle, 0x201.
  const Reply reply = handler.Handle(
      Make(Operation::Post, {kDialog, std::nullopt}, kCommand, std::uint64_t{1002}, WindowRef{kDialog, 1002}));
  EXPECT_EQ(reply.status, Status::Ok);
  const auto calls = windows.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_FALSE(calls[0].sent);
  EXPECT_EQ(calls[0].hwnd, H(kDialog));
  EXPECT_EQ(calls[0].wParam, 1002u);
  EXPECT_EQ(calls[0].lParam, static_cast<LPARAM>(kEdit));
}

TEST_F(RemoteRequestHandlerTest, SendsToAChildByIdAndReturnsItsResult) {
  windows.SetResult(0x00F0, 1);  // BM_GETCHECK
  const Reply reply = handler.Handle(Make(Operation::Send, {kDialog, 1003}, 0x00F0));
  EXPECT_EQ(reply.status, Status::Ok);
  EXPECT_EQ(reply.result, 1);
  // The text is absent, not empty: this message returns only a number.
  EXPECT_FALSE(reply.text);
  ASSERT_EQ(windows.Calls().size(), 1u);
  EXPECT_EQ(windows.Calls()[0].hwnd, H(kCombo));
}

// Nothing is delivered when any part of the request does not hold.
TEST_F(RemoteRequestHandlerTest, RefusedRequestsDeliverNothing) {
  struct Case {
    const char* what;
    Request request;
    Status status;
  };
  // NoWindow covers a window that cannot be resolved, whether target or argument. Refused means
  // the message may not be delivered that way whatever its arguments are, and BadRequest means the
  // argument is of the wrong kind for the message. WM_GETTEXT cannot be posted because a post
  // brings back no text.
  const Case cases[] = {
      {"unknown top-level", Make(Operation::Post, {0x999, std::nullopt}, kCommand), Status::NoWindow},
      {"a child handle is not a top-level target", Make(Operation::Post, {kEdit, std::nullopt}, kCommand),
       Status::NoWindow},
      {"unknown child ID", Make(Operation::Send, {kDialog, 4242}, kCommand), Status::NoWindow},
      {"unknown window in lParam",
       Make(Operation::Post, {kMain, std::nullopt}, kCommand, std::uint64_t{1}, WindowRef{kDialog, 77}),
       Status::NoWindow},
      {"pointer message", Make(Operation::Send, {kMain, std::nullopt}, 0x004E, std::uint64_t{0}, std::uint64_t{0x1234}),
       Status::Refused},
      {"timer procedure in lParam",
       Make(Operation::Post, {kMain, std::nullopt}, 0x0113, std::uint64_t{1}, std::uint64_t{0xdeadbeef}),
       Status::Refused},
      {"text for a message that takes none",
       Make(Operation::Send, {kMain, std::nullopt}, kCommand, std::uint64_t{0}, std::string("x")), Status::BadRequest},
      {"WM_SETTEXT with a raw pointer",
       Make(Operation::Send, {kMain, std::nullopt}, 0x000C, std::uint64_t{0}, std::uint64_t{0xdeadbeef}),
       Status::BadRequest},
      {"text read as a post", Make(Operation::Post, {kMain, std::nullopt}, 0x000D), Status::Refused},
  };
  for (const Case& c : cases) {
    const Reply reply = handler.Handle(c.request);
    EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.error;
    EXPECT_FALSE(reply.error.empty()) << c.what;
  }
  EXPECT_TRUE(windows.Calls().empty());
}

// One class message number means a pointer for one class and a plain number for another.
TEST_F(RemoteRequestHandlerTest, ClassMessagesThatCarryPointersAreRefusedForTheirClassOnly) {
  constexpr std::uint64_t kStatusBar = 0x102, kTrackbar = 0x103;
  windows.AddChild(kMain, 2, kStatusBar);
  windows.SetClass(kStatusBar, "msctls_statusbar32");
  windows.AddChild(kMain, 1038, kTrackbar);
  windows.SetClass(kTrackbar, "msctls_trackbar32");
  constexpr std::uint32_t kGetPartText = 0x040D, kSetPartText = 0x040B;  // SB_GETTEXTW, SB_SETTEXTW
  // The handler has to look at the target's class, since the number alone does not decide: 0x040B
  // is refused for child 2, a status bar, and accepted below for child 1038, a trackbar.
  for (std::uint32_t message : {kGetPartText, kSetPartText}) {
    const Reply reply =
        handler.Handle(Make(Operation::Send, {kMain, 2}, message, std::uint64_t{0}, std::uint64_t{0x1234}));
    EXPECT_EQ(reply.status, Status::Refused) << message;
  }
  // Checked before the trackbar message, which is delivered and would add a call.
  EXPECT_TRUE(windows.Calls().empty());
  // 0x040B to a trackbar is TBM_SETSELSTART, plain numbers.
  const Reply plain =
      handler.Handle(Make(Operation::Send, {kMain, 1038}, kSetPartText, std::uint64_t{1}, std::uint64_t{5}));
  EXPECT_EQ(plain.status, Status::Ok) << plain.error;
}

TEST_F(RemoteRequestHandlerTest, SetTextKeepsTheTextAliveAndTurnsAPostIntoASend) {
  const std::string utf8 = "Cam\xC3\xA9ra \xF0\x9F\x93\xB7";
  for (Operation operation : {Operation::Post, Operation::Send}) {
    const Reply reply = handler.Handle(Make(operation, {kDialog, 1002}, 0x000C, std::uint64_t{0}, utf8));
    EXPECT_EQ(reply.status, Status::Ok);
  }
  const auto calls = windows.Calls();
  ASSERT_EQ(calls.size(), 2u);
  // Both calls were sent, including the one asked for as a post: a posted message could be handled
  // after the converted text was gone. The 12 bytes of UTF-8 arrive as 9 UTF-16 units, the camera
  // taking two of them as a surrogate pair.
  for (const auto& call : calls) {
    EXPECT_TRUE(call.sent);
    EXPECT_EQ(call.text, u"Cam\u00E9ra \U0001F4F7");
  }
}

TEST_F(RemoteRequestHandlerTest, ReadsWindowTextAsUtf8) {
  windows.SetText(kEdit, u"\u00C9t\u00E9 \U0001F4F7");
  const Reply whole = handler.Handle(Make(Operation::Send, {kDialog, 1002}, 0x000D));
  EXPECT_EQ(whole.status, Status::Ok);
  EXPECT_EQ(whole.text, "\xC3\x89t\xC3\xA9 \xF0\x9F\x93\xB7");
  // The result counts UTF-16 units, not bytes or characters: three letters, a space and a
  // surrogate pair make 6, while the UTF-8 text has 10 bytes.
  EXPECT_EQ(whole.result, 6);

  // A given WPARAM caps the buffer as it does for a caller in the process.
  const Reply capped = handler.Handle(Make(Operation::Send, {kDialog, 1002}, 0x000D, std::uint64_t{3}));
  // The cap includes the terminator, so 3 leaves room for two units.
  EXPECT_EQ(capped.text, "\xC3\x89t");
}

TEST_F(RemoteRequestHandlerTest, TextThatGrowsBetweenLengthAndCopyIsCutNotOverrun) {
  windows.SetText(kEdit, u"ab");
  // The length is measured as 2, which gives a buffer of 3 units. By the time of the copy the text
  // has 100000 units, and only two of them and the terminator fit.
  windows.GrowTextAfterLength(kEdit, std::u16string(100000, u'x'));
  const Reply reply = handler.Handle(Make(Operation::Send, {kDialog, 1002}, 0x000D));
  EXPECT_EQ(reply.status, Status::Ok);
  EXPECT_EQ(reply.text, "xx") << "the buffer is offered at the size measured, plus the terminator";
}

TEST_F(RemoteRequestHandlerTest, ReadsComboItemsAndReportsAMissingOne) {
  windows.SetItems(kCombo, {u"640x480", u"1280x720 \u2013 MJPG"});
  const Reply second = handler.Handle(Make(Operation::Send, {kDialog, 1003}, 0x0148, std::uint64_t{1}));
  EXPECT_EQ(second.status, Status::Ok);
  EXPECT_EQ(second.text, "1280x720 \xE2\x80\x93 MJPG");
  // Items count from zero, so 1 is the second. Its length is again in UTF-16 units: 8 for the
  // size, 3 for the dash and its spaces, 4 for the format.
  EXPECT_EQ(second.result, 15);

  const Reply missing = handler.Handle(Make(Operation::Send, {kDialog, 1003}, 0x0148, std::uint64_t{5}));
  // The status says whether the message was delivered and answered. The combo box did answer, with
  // -1 for no such item, so the status is Ok and only the text is missing.
  EXPECT_EQ(missing.status, Status::Ok);
  EXPECT_EQ(missing.result, -1);
  EXPECT_FALSE(missing.text);
}

TEST_F(RemoteRequestHandlerTest, AWindowThatGoesAwayOrHangsIsReported) {
  // Reading a text takes two messages, the length (0x000E) and then the copy. The window goes
  // between them, and the reply must not pass that off as an empty text.
  windows.VanishAfter(kEdit, 0x000E);  // destroyed while its text is being read
  const Reply gone = handler.Handle(Make(Operation::Send, {kDialog, 1002}, 0x000D));
  EXPECT_EQ(gone.status, Status::NoWindow);
  EXPECT_FALSE(gone.text);

  windows.NeverAnswer(kMain);
  EXPECT_EQ(handler.Handle(Make(Operation::Send, {kMain, std::nullopt}, kCommand)).status, Status::TimedOut);
}

}  // namespace
}  // namespace ombrix::remote
