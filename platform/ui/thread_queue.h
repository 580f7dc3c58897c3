// Internal: one thread's message queue.
//
// Lifetime: made the first time a thread needs it and registered by thread ID; dropped when the
// thread ends (pending sends to it then complete with 0). Posting, sending and timer changes may
// come from any thread and take the queue's own mutex; the per-thread input state (focus,
// active window, key state, last message) is used only by the owning thread.
// Lock order: platform/LOCKING.md ("queue registry, thread queue").
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/ui/message.h"

namespace ombrix::ui::detail {

class ThreadQueue;

// Whether taking a message removes it from the queue or only copies it (PM_REMOVE or not).
enum class Take { Copy, Remove };
// Where a posted message joins the queue: behind the others, or in front (a translated WM_CHAR
// comes before the messages that followed its key).
enum class PostAt { Back, Front };

// A message sent from another thread, waiting for the owner thread.
struct SentMessage {
  HWND hwnd = nullptr;
  UINT msg = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  LRESULT result = 0;
  // pending -> running (owner thread took it) or pending -> abandoned (sender timed out). A
  // message that is already running is waited for, since its parameters may point into the sender.
  enum State { kPending, kRunning, kAbandoned };
  std::atomic<int> state{kPending};
  std::atomic<bool> done{false};
  std::shared_ptr<ThreadQueue> sender;
};

struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  std::chrono::milliseconds interval{0};
  TIMERPROC proc = nullptr;
  std::chrono::steady_clock::time_point due;
};

class ThreadQueue {
 public:
  explicit ThreadQueue(DWORD threadId) : threadId_(threadId) {}
  DWORD ThreadId() const { return threadId_; }

  // Any thread.
  void Post(const MSG& msg, PostAt at = PostAt::Back);
  void PostQuit(int code);
  void Send(std::shared_ptr<SentMessage> sent);
  void AddTimer(const Timer& timer);
  bool RemoveTimer(HWND hwnd, UINT_PTR id);
  void RemoveTimersOf(HWND hwnd);
  // Wakes a waiter (and the view, when this thread runs it).
  void Signal();

  // Owner thread.
  std::shared_ptr<SentMessage> TakeSent();
  // The first posted message that passes the filter.
  std::optional<MSG> TakePosted(HWND filter, UINT min, UINT max, Take take);
  std::optional<int> TakeQuit(Take take);
  // A WM_TIMER for the first due timer that passes the filter (rescheduled by Take::Remove).
  std::optional<MSG> TakeDueTimer(HWND filter, UINT min, UINT max, Take take);
  // Time until the next timer, or nullopt.
  std::optional<std::chrono::milliseconds> UntilNextTimer();
  // Waits for Signal (or a send completing) up to timeout; nullopt waits without end.
  void Wait(std::optional<std::chrono::milliseconds> timeout);
  // Waits until `sent` is done or the deadline passes, handling sends to this thread meanwhile.
  bool WaitForReply(const SentMessage& sent, std::optional<std::chrono::steady_clock::time_point> deadline);
  // Completes every pending send with 0 and every later one at once (thread ending).
  void FailPendingSends();

  // Owner-thread input state.
  HWND focus = nullptr;
  HWND active = nullptr;
  BYTE keyDown[256]{};
  LONG lastMessageTime = 0;
  UINT_PTR nextThreadTimerId = 1;

 private:
  static bool Passes(const MSG& m, HWND filter, UINT min, UINT max);

  const DWORD threadId_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool signalled_ = false;
  std::deque<MSG> posted_;
  std::deque<std::shared_ptr<SentMessage>> sent_;
  std::optional<int> quit_;
  bool ended_ = false;  // the owner thread is gone: nobody will take a send
  std::vector<Timer> timers_;
};

// The calling thread's queue, made on first use.
ThreadQueue& CurrentQueue();
std::shared_ptr<ThreadQueue> CurrentQueueShared();
// Another thread's queue; null when that thread has none (or ended).
std::shared_ptr<ThreadQueue> QueueOf(DWORD threadId);

// Handles every message sent to this thread by others; true when at least one was handled.
bool HandleIncomingSends();

}  // namespace ombrix::ui::detail
