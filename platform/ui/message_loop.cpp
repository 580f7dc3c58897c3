// Retrieving, translating, dispatching, posting and sending messages; timers; key state.
#include <algorithm>
#include <chrono>
#include <optional>

#include "platform/kernel/last_error.h"
#include "platform/kernel/thread.h"
#include "platform/kernel/tick_count.h"
#include "platform/ui/message.h"
#include "platform/ui/message_pump.h"
#include "platform/ui/program_close.h"
#include "platform/ui/thread_queue.h"
#include "platform/ui/view.h"
#include "platform/ui/view_notices.h"
#include "platform/ui/window.h"
#include "platform/ui/window_table.h"

using namespace ombrix::ui::detail;

namespace {

// SetTimer raises shorter periods to this, so a timer asked for with 0 ms is not due again on
// every pass of the retrieval loop.
constexpr UINT kMinimumTimerMs = 10;

// The thread that owns the window; nullopt (and ERROR_INVALID_WINDOW_HANDLE) for an unknown one.
std::optional<DWORD> OwnerThreadOf(HWND hwnd) {
  return WithWindow(hwnd, UnknownHandle::Report, [](WindowData& w) { return w.threadId; });
}

// The queue of the thread that owns the window; null when the window or its thread is gone, with
// ERROR_INVALID_WINDOW_HANDLE unless told to ignore it.
std::shared_ptr<ThreadQueue> OwnerQueueOf(HWND hwnd, UnknownHandle unknown = UnknownHandle::Report) {
  const auto thread = WithWindow(hwnd, [](WindowData& w) { return w.threadId; });
  auto queue = thread ? QueueOf(*thread) : nullptr;
  if (!queue && unknown == UnknownHandle::Report) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return queue;
}

bool IsKeyMessage(UINT m) { return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP; }

// Updates what GetMessageTime and GetKeyState report. It runs when a posted message is removed, so
// key state follows what the thread has read, not what is still queued.
void Remember(ThreadQueue& queue, const MSG& m) {
  queue.lastMessageTime = static_cast<LONG>(m.time);
  // A posted key message can carry any wParam, so the bound keeps the index within 0 to 255, the
  // range GetKeyState accepts.
  if (IsKeyMessage(m.message) && m.wParam < 256) {
    queue.keyDown[m.wParam] = (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) ? 1 : 0;
  }
}

// A visible window of this thread that needs painting.
std::optional<MSG> TakePaint(HWND filter, UINT min, UINT max) {
  // A filter of 0,0 admits everything; otherwise WM_PAINT (0x000F) must lie inside it, so a range
  // of 0x0100 to 0x0106 gives no paint.
  if (!(min == 0 && max == 0) && (WM_PAINT < min || WM_PAINT > max)) return std::nullopt;
  const DWORD self = GetCurrentThreadId();
  std::vector<HWND> candidates;
  {
    // The top-level handles are copied under the table lock, which is released before the windows
    // are visited one by one.
    auto& table = WindowTable::Instance();
    std::lock_guard lock(table.Mutex());
    for (HWND top : table.TopLevelsLocked()) candidates.push_back(top);
  }
  // The list grows while it is walked, so the loop uses an index and rereads the size; iterators
  // would be invalidated by the insert. Parents come before their children.
  for (size_t i = 0; i < candidates.size(); ++i) {
    HWND hwnd = candidates[i];
    bool paint = false;
    WithWindow(hwnd, [&](WindowData& w) {
      // Returning before the insert leaves out the children too, so nothing below a hidden window
      // is painted.
      if (!(w.style & WS_VISIBLE) || w.threadId != self) return;
      paint = w.invalid && !w.destroying && (!filter || filter == hwnd);
      candidates.insert(candidates.end(), w.children.begin(), w.children.end());
    });
    // The message is made from the invalid flag, which stays set here. The same window is reported
    // again until something else clears the flag.
    if (paint) return MSG{hwnd, WM_PAINT, 0, 0, GetTickCount(), {0, 0}};
  }
  return std::nullopt;
}

}  // namespace

namespace ombrix::ui::detail {

Retrieved RetrieveMessage(MSG* msg, HWND filter, UINT min, UINT max, Take take, Wait wait) {
  ThreadQueue& queue = CurrentQueue();
  const bool viewThread = ClaimViewThread();
  bool polledView = false;
  for (;;) {
    HandleIncomingSends();
    if (viewThread) {
      FlushViewNotices();
      // The view's wait also watches the termination signals; what they ask is done here.
      ServeTerminationRequest();
    }
    if (auto m = queue.TakePosted(filter, min, max, take)) {
      *msg = *m;
      if (take == Take::Remove) Remember(queue, *m);
      return Retrieved::Message;
    }
    if (auto code = queue.TakeQuit(take)) {
      *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(*code), 0, GetTickCount(), {0, 0}};
      return Retrieved::Quit;
    }
    if (auto m = TakePaint(filter, min, max)) {
      *msg = *m;
      return Retrieved::Message;
    }
    if (auto m = queue.TakeDueTimer(filter, min, max, take)) {
      *msg = *m;
      return Retrieved::Message;
    }
    if (wait == Wait::Poll) {
      if (!viewThread || polledView) return Retrieved::Nothing;
      polledView = true;
      ombrix::ui::CurrentView().PumpInput(0);
      continue;
    }
    const auto timeout = queue.UntilNextTimer();
    if (viewThread) {
      ombrix::ui::CurrentView().PumpInput(timeout ? static_cast<DWORD>(timeout->count()) : INFINITE);
    } else {
      queue.Wait(timeout);
    }
  }
}

}  // namespace ombrix::ui::detail

BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (!msg) return -1;
  // The empty callback only tests that the window exists, so a bad filter fails here instead of
  // blocking for messages that cannot come.
  if (hwnd && !WithWindow(hwnd, UnknownHandle::Report, [](WindowData&) {})) return -1;
  return RetrieveMessage(msg, hwnd, filterMin, filterMax, Take::Remove, Wait::Block) == Retrieved::Quit ? FALSE : TRUE;
}

BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  if (!msg) return FALSE;
  const Take take = (removeFlags & PM_REMOVE) ? Take::Remove : Take::Copy;
  // Quit counts as a message here, so the caller gets TRUE and has to check for WM_QUIT itself.
  return RetrieveMessage(msg, hwnd, filterMin, filterMax, take, Wait::Poll) != Retrieved::Nothing;
}

BOOL WaitMessage() {
  MSG m;
  // Take::Copy leaves the message in the queue for the next read; the local copy is dropped.
  RetrieveMessage(&m, nullptr, 0, 0, Take::Copy, Wait::Block);
  return TRUE;
}

namespace {

struct CharKey {
  UINT vk;
  WCHAR ch;
};
constexpr CharKey kCharKeys[] = {
    {VK_BACK, 8}, {VK_TAB, 9}, {VK_RETURN, 13}, {VK_ESCAPE, 27}, {VK_SPACE, u' '},
};

// The character a key makes with the thread's modifier state, or 0.
WCHAR CharacterOf(UINT vk, const ThreadQueue& queue) {
  const bool shift = queue.keyDown[VK_SHIFT] != 0;
  const bool control = queue.keyDown[VK_CONTROL] != 0;
  if (vk >= 'A' && vk <= 'Z') {
    // Control wins over Shift and gives the control codes 1 to 26: Ctrl+C is 0x43 - 0x41 + 1 = 3.
    if (control) return static_cast<WCHAR>(vk - 'A' + 1);
    return static_cast<WCHAR>(shift ? vk : vk + ('a' - 'A'));
  }
  if (vk >= '0' && vk <= '9') return control ? 0 : static_cast<WCHAR>(vk);
  for (const CharKey& k : kCharKeys) {
    if (k.vk == vk) return k.ch;
  }
  return 0;
}

}  // namespace

// The modifiers come from the state recorded as messages are removed, so call this right after
// reading the key message, before a later key changes that state.
BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  ThreadQueue& queue = CurrentQueue();
  const WCHAR ch = CharacterOf(static_cast<UINT>(msg->wParam), queue);
  if (ch == 0) return FALSE;
  const UINT charMessage = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  queue.Post(MSG{msg->hwnd, charMessage, ch, msg->lParam, msg->time, msg->pt}, PostAt::Front);
  return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
  if (!msg) return 0;
  // Tested before the null window check, because a thread timer has no window and its callback
  // would otherwise be skipped.
  if (msg->message == WM_TIMER && msg->lParam != 0) {
    reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  if (!msg->hwnd) return 0;
  if (!OnOwnerThread(msg->hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return CallWindowProcedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!hwnd) return PostThreadMessageW(GetCurrentThreadId(), msg, wParam, lParam);
  auto queue = OwnerQueueOf(hwnd);
  if (!queue) return FALSE;
  queue->Post(MSG{hwnd, msg, wParam, lParam, GetTickCount(), {0, 0}});
  return TRUE;
}

BOOL PostThreadMessageW(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto queue = threadId == GetCurrentThreadId() ? CurrentQueueShared() : QueueOf(threadId);
  if (!queue) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  queue->Post(MSG{nullptr, msg, wParam, lParam, GetTickCount(), {0, 0}});
  return TRUE;
}

namespace {

// Sends through the owner thread's queue; nullopt when the window or its thread is gone or the
// message was not taken before the deadline.
std::optional<LRESULT> SendAcross(HWND hwnd, DWORD thread, UINT msg, WPARAM wParam, LPARAM lParam,
                                  std::optional<std::chrono::steady_clock::time_point> deadline) {
  auto target = QueueOf(thread);
  if (!target) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return std::nullopt;
  }
  // Shared ownership lets the entry outlive this call when the sender gives up while the target
  // queue still holds it.
  auto sent = std::make_shared<SentMessage>();
  sent->hwnd = hwnd;
  sent->msg = msg;
  sent->wParam = wParam;
  sent->lParam = lParam;
  sent->sender = CurrentQueueShared();
  target->Send(sent);
  if (sent->sender->WaitForReply(*sent, deadline)) return sent->result;
  int expected = SentMessage::kPending;
  // Decides the race with the owner thread. If the state is still pending, the exchange withdraws
  // the message and reports a timeout; if it fails, the owner has already taken it.
  if (sent->state.compare_exchange_strong(expected, SentMessage::kAbandoned)) {
    SetLastError(ERROR_TIMEOUT);
    return std::nullopt;
  }
  // Already running on the owner thread: its parameters may point into our frame, so wait for it.
  sent->sender->WaitForReply(*sent, std::nullopt);
  return sent->result;
}

}  // namespace

LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const auto thread = OwnerThreadOf(hwnd);
  if (!thread) return 0;
  // A window of the calling thread is called directly, without passing through the queue.
  if (*thread == GetCurrentThreadId()) return CallWindowProcedure(hwnd, msg, wParam, lParam);
  return SendAcross(hwnd, *thread, msg, wParam, lParam, std::nullopt).value_or(0);
}

// Returns 1 once the message was handled, even if the procedure's own result is 0; that result
// goes to *result. The timeout does not limit a window of the calling thread, whose procedure
// simply runs to its end.
LRESULT SendMessageTimeoutW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT, UINT timeoutMs, DWORD_PTR* result) {
  const auto thread = OwnerThreadOf(hwnd);
  if (!thread) return 0;
  std::optional<LRESULT> r;
  if (*thread == GetCurrentThreadId()) {
    r = CallWindowProcedure(hwnd, msg, wParam, lParam);
  } else {
    r = SendAcross(hwnd, *thread, msg, wParam, lParam, std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs));
  }
  if (!r) return 0;
  if (result) *result = static_cast<DWORD_PTR>(*r);
  return 1;
}

void PostQuitMessage(int exitCode) { CurrentQueue().PostQuit(exitCode); }

LONG GetMessageTime() { return CurrentQueue().lastMessageTime; }

SHORT GetKeyState(int virtualKey) {
  if (virtualKey < 0 || virtualKey > 255) return 0;
  // -32768 is 0x8000 as a SHORT, so callers may test either bit 15 or a negative value.
  return CurrentQueue().keyDown[virtualKey] ? static_cast<SHORT>(-32768) : SHORT{0};
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  std::shared_ptr<ThreadQueue> queue;
  if (hwnd) {
    queue = OwnerQueueOf(hwnd);
    if (!queue) return 0;
  } else {
    queue = CurrentQueueShared();
    // Without a window the caller's id is ignored and replaced by the next number of this thread's
    // queue; the return value is what KillTimer needs.
    id = queue->nextThreadTimerId++;
  }
  const auto interval = std::chrono::milliseconds(std::max(elapseMs, kMinimumTimerMs));
  queue->AddTimer(Timer{hwnd, id, interval, proc, std::chrono::steady_clock::now() + interval});
  return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  std::shared_ptr<ThreadQueue> queue = CurrentQueueShared();
  if (hwnd) {
    // A window that is already gone is not an error here: the result is FALSE and the last error
    // is not set to an invalid handle.
    queue = OwnerQueueOf(hwnd, UnknownHandle::Ignore);
  }
  return queue && queue->RemoveTimer(hwnd, id) ? TRUE : FALSE;
}
