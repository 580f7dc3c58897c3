// Per-thread queues: posting and sending across threads, quitting, key translation, accelerators.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "platform/kernel/last_error.h"
#include "platform/kernel/thread.h"
#include "platform/ui/thread_queue.h"
#include "platform/ui/ui.h"
#include "tests/platform/ui/recorder_window.h"

namespace ombrix::ui {
namespace {

using testing::RecorderWindow;

constexpr UINT kAsk = WM_USER + 100;
int g_asked = 0;  // calls of the procedure, on the owner thread only

LRESULT AnsweringProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kAsk) {
    ++g_asked;
    return static_cast<LRESULT>(wParam * 2);
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class CrossThread : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = AnsweringProc;
    wc.lpszClassName = u"UiTestAnswering";
    RegisterClassW(&wc);
  }
  void SetUp() override {
    g_asked = 0;
    hwnd = CreateWindowExW(0, u"UiTestAnswering", u"a", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }
  void TearDown() override { DestroyWindow(hwnd); }
  HWND hwnd = nullptr;
};

TEST_F(CrossThread, PostFromAnotherThreadWakesGetMessage) {
  std::thread poster([&] { PostMessageW(hwnd, kAsk, 5, 6); });
  MSG msg{};
  ASSERT_EQ(GetMessageW(&msg, nullptr, kAsk, kAsk), TRUE);
  poster.join();
  EXPECT_EQ(msg.hwnd, hwnd);
  EXPECT_EQ(msg.wParam, 5u);
  EXPECT_EQ(msg.lParam, 6);
}

TEST_F(CrossThread, SendFromAnotherThreadReturnsTheOwnersResult) {
  DWORD owner = GetCurrentThreadId();
  std::promise<LRESULT> answer;
  auto future = answer.get_future();
  std::thread sender([&] {
    answer.set_value(SendMessageW(hwnd, kAsk, 21, 0));
    PostThreadMessageW(owner, WM_QUIT + 0x100, 0, 0);  // tells the loop below to stop
  });
  MSG msg{};
  while (GetMessageW(&msg, nullptr, 0, 0) && msg.message != WM_QUIT + 0x100) DispatchMessageW(&msg);
  sender.join();
  EXPECT_EQ(future.get(), 42);
  EXPECT_EQ(g_asked, 1);
}

TEST_F(CrossThread, SendTimeoutWhenTheOwnerDoesNotPump) {
  DWORD_PTR result = 7;
  LRESULT ok = 1;
  DWORD error = 0;
  std::thread sender([&] {
    ok = SendMessageTimeoutW(hwnd, kAsk, 1, 0, SMTO_NORMAL, 50, &result);
    error = GetLastError();
  });
  sender.join();  // this thread never reads messages meanwhile
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_TIMEOUT));
  EXPECT_EQ(result, 7u);
  // The abandoned message is dropped, not run later against the sender's gone frame.
  MSG msg;
  PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
  EXPECT_EQ(g_asked, 0);
}

TEST_F(CrossThread, SendToAGoneWindowFails) {
  HWND gone = hwnd;
  DestroyWindow(hwnd);
  hwnd = nullptr;
  EXPECT_EQ(SendMessageW(gone, kAsk, 1, 0), 0);
  EXPECT_FALSE(PostMessageW(gone, kAsk, 1, 0));
}

// A sender may find a thread's queue just before that thread ends and hand it the message just
// after; nobody is left to run it, so it must complete at once rather than keep the sender waiting.
TEST(CrossThreadEnd, ASendReachingAnEndedThreadsQueueCompletesWithZero) {
  detail::ThreadQueue ended(0x7FFF0001);
  ended.FailPendingSends();  // the last thing an ending thread does with its queue
  auto sent = std::make_shared<detail::SentMessage>();
  sent->result = 99;
  ended.Send(sent);
  EXPECT_TRUE(sent->done.load());
  EXPECT_EQ(sent->result, 0);
  EXPECT_EQ(ended.TakeSent(), nullptr);
}

TEST(Quit, GetMessageReturnsZeroWithTheExitCodeAfterPostedMessages) {
  PostThreadMessageW(GetCurrentThreadId(), WM_USER, 0, 0);
  PostQuitMessage(3);
  MSG msg{};
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, WM_USER);
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 3u);
}

// The main loop of an application: accelerators first, then translation and dispatch.
void PumpUntilEmpty(HACCEL accelerators) {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (accelerators && TranslateAcceleratorW(msg.hwnd, accelerators, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

TEST(Accelerators, AConsumedKeyNeverArrivesAsAKeyOrCharacter) {
  ACCEL entries[] = {{FVIRTKEY | FCONTROL | FNOINVERT, 'Q', 1}, {FVIRTKEY | FCONTROL | FNOINVERT, 'A', 40002}};
  HACCEL table = CreateAcceleratorTableW(entries, 2);
  RecorderWindow window;
  ASSERT_EQ(GetFocus(), window.hwnd());

  ASSERT_TRUE(input::PressKey('Q', input::MOD_KEY_CONTROL));
  PumpUntilEmpty(table);
  auto commands = window.Of(WM_COMMAND);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].wParam, MAKEWPARAM(1, 1));
  for (const auto& key : window.Of(WM_KEYDOWN)) EXPECT_NE(key.wParam, static_cast<WPARAM>('Q'));
  EXPECT_TRUE(window.Of(WM_CHAR).empty());

  // Without Ctrl the same key is no accelerator: it arrives, with its character.
  window.Clear();
  ASSERT_TRUE(input::PressKey('Q'));
  PumpUntilEmpty(table);
  EXPECT_TRUE(window.Of(WM_COMMAND).empty());
  ASSERT_EQ(window.Of(WM_KEYDOWN).size(), 1u);
  ASSERT_EQ(window.Of(WM_CHAR).size(), 1u);
  EXPECT_EQ(window.Of(WM_CHAR)[0].wParam, static_cast<WPARAM>(u'q'));
  DestroyAcceleratorTable(table);
}

}  // namespace
}  // namespace ombrix::ui
