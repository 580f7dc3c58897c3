/*
 * Keeps one queue per thread, with posted messages, sends from other threads, timers and a quit
 * code behind one mutex. Whoever adds something does so under the lock and then calls Signal,
 * which wakes the owner in Wait or WaitForReply, and the view. A send travels as a shared
 * SentMessage: HandleIncomingSends claims it, runs the window procedure and calls Complete, which
 * wakes the sender's queue. CurrentQueueShared creates and registers a queue, and t_holder takes
 * it down at thread exit.
 */
#include "platform/ui/thread_queue.h"

#include <algorithm>
#include <map>

#include "platform/kernel/thread.h"
#include "platform/kernel/tick_count.h"
#include "platform/ui/view_notices.h"
#include "platform/ui/window_table.h"

namespace ombrix::ui::detail {
namespace {

struct QueueRegistry {
  std::mutex mutex;
  std::map<DWORD, std::shared_ptr<ThreadQueue>> queues;
};

QueueRegistry& Registry() {
  static auto* registry = new QueueRegistry;  // outlives thread-exit handlers of late threads
  return *registry;
}

// Unregisters the thread's queue when the thread ends.
struct QueueHolder {
  std::shared_ptr<ThreadQueue> queue;
  ~QueueHolder() {
    if (!queue) return;
    {
      // Unregistering comes first so that QueueOf stops handing the queue out. A sender that
      // already holds it is answered through ended_ once FailPendingSends has run.
      std::lock_guard lock(Registry().mutex);
      Registry().queues.erase(queue->ThreadId());
    }
    ReleaseViewThread(queue->ThreadId());
    queue->FailPendingSends();
  }
};

thread_local QueueHolder t_holder;

// The result is written before the release store, so a sender that sees done through its acquire
// load also sees the result. Call it without holding a queue mutex, as Signal locks the sender's.
void Complete(SentMessage& sent, LRESULT result) {
  sent.result = result;
  sent.done.store(true, std::memory_order_release);
  if (sent.sender) sent.sender->Signal();
}

}  // namespace

void ThreadQueue::Post(const MSG& msg, PostAt at) {
  {
    std::lock_guard lock(mutex_);
    if (at == PostAt::Front) {
      posted_.push_front(msg);
    } else {
      posted_.push_back(msg);
    }
  }
  Signal();
}

void ThreadQueue::PostQuit(int code) {
  {
    std::lock_guard lock(mutex_);
    // A single slot outside the posted messages: a second quit before the first is taken replaces
    // its code.
    quit_ = code;
  }
  Signal();
}

void ThreadQueue::Send(std::shared_ptr<SentMessage> sent) {
  {
    std::lock_guard lock(mutex_);
    // Tested under the mutex FailPendingSends uses to set it, so a send is either queued in time
    // to be failed there or refused here, and no sender is left waiting.
    if (!ended_) {
      sent_.push_back(std::move(sent));
      sent = nullptr;
    }
  }
  if (sent) {
    Complete(*sent, 0);  // the sender found this queue just before its thread ended
    return;
  }
  Signal();
}

void ThreadQueue::AddTimer(const Timer& timer) {
  {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(timers_.begin(), timers_.end(),
                           [&](const Timer& t) { return t.hwnd == timer.hwnd && t.id == timer.id; });
    // Setting a timer again with the same window and id replaces it, due time included. The Signal
    // below lets a waiting owner work out its timeout afresh.
    if (it != timers_.end()) {
      *it = timer;
    } else {
      timers_.push_back(timer);
    }
  }
  Signal();
}

bool ThreadQueue::RemoveTimer(HWND hwnd, UINT_PTR id) {
  std::lock_guard lock(mutex_);
  auto it = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == timers_.end()) return false;
  timers_.erase(it);
  return true;
}

void ThreadQueue::RemoveTimersOf(HWND hwnd) {
  std::lock_guard lock(mutex_);
  std::erase_if(timers_, [&](const Timer& t) { return t.hwnd == hwnd; });
}

void ThreadQueue::Signal() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock so that a waiter about to sleep cannot miss it. With nobody waiting it
    // stays set, and the next Wait returns at once.
    signalled_ = true;
  }
  cv_.notify_all();
  WakeViewOf(threadId_);
}

std::shared_ptr<SentMessage> ThreadQueue::TakeSent() {
  std::lock_guard lock(mutex_);
  if (sent_.empty()) return nullptr;
  auto sent = std::move(sent_.front());
  sent_.pop_front();
  return sent;
}

bool ThreadQueue::Passes(const MSG& m, HWND filter, UINT min, UINT max) {
  if (filter && m.hwnd != filter) return false;
  // Zero for both bounds means no range; otherwise both ends are included.
  if (min == 0 && max == 0) return true;
  return m.message >= min && m.message <= max;
}

std::optional<MSG> ThreadQueue::TakePosted(HWND filter, UINT min, UINT max, Take take) {
  std::lock_guard lock(mutex_);
  for (auto it = posted_.begin(); it != posted_.end(); ++it) {
    if (!Passes(*it, filter, min, max)) continue;
    MSG m = *it;
    if (take == Take::Remove) posted_.erase(it);
    return m;
  }
  return std::nullopt;
}

std::optional<int> ThreadQueue::TakeQuit(Take take) {
  std::lock_guard lock(mutex_);
  auto code = quit_;
  if (take == Take::Remove) quit_.reset();
  return code;
}

std::optional<MSG> ThreadQueue::TakeDueTimer(HWND filter, UINT min, UINT max, Take take) {
  std::lock_guard lock(mutex_);
  const auto now = std::chrono::steady_clock::now();
  for (Timer& t : timers_) {
    if (t.due > now) continue;
    MSG m{t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc), GetTickCount(), {0, 0}};
    if (!Passes(m, filter, min, max)) continue;
    // Counted from now, not from the old due time, so missed ticks merge: a 100 ms timer due at
    // 1000 and taken at 1350 is next due at 1450.
    if (take == Take::Remove) t.due = now + t.interval;
    return m;
  }
  return std::nullopt;
}

std::optional<std::chrono::milliseconds> ThreadQueue::UntilNextTimer() {
  std::lock_guard lock(mutex_);
  if (timers_.empty()) return std::nullopt;
  auto next = std::min_element(timers_.begin(), timers_.end(), [](const Timer& a, const Timer& b) { return a.due < b.due; });
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next->due - std::chrono::steady_clock::now());
  // The cast drops the fraction, so 1 ms is added to avoid waking early: 4.7 ms left gives 5. A
  // timer overdue by 3.2 ms gives -2, raised to 0.
  return std::max(left + std::chrono::milliseconds(1), std::chrono::milliseconds(0));
}

void ThreadQueue::Wait(std::optional<std::chrono::milliseconds> timeout) {
  std::unique_lock lock(mutex_);
  // Posts and quits wake through signalled_; testing for a queued post here would spin while a
  // filtered GetMessage leaves a non-matching one in the queue.
  auto ready = [&] { return signalled_ || !sent_.empty(); };
  if (timeout) {
    cv_.wait_for(lock, *timeout, ready);
  } else {
    cv_.wait(lock, ready);
  }
  // The cleared signal may have stood for a post, so the owner must look through the queue before
  // it waits again.
  signalled_ = false;
}

bool ThreadQueue::WaitForReply(const SentMessage& sent, std::optional<std::chrono::steady_clock::time_point> deadline) {
  for (;;) {
    // Serving our own incoming sends lets two threads send to each other without deadlock. It must
    // run before the lock is taken, since TakeSent locks the same mutex.
    HandleIncomingSends();
    std::unique_lock lock(mutex_);
    auto ready = [&] { return signalled_ || !sent_.empty() || sent.done.load(std::memory_order_acquire); };
    if (deadline) {
      if (!cv_.wait_until(lock, *deadline, ready)) return sent.done.load(std::memory_order_acquire);
    } else {
      cv_.wait(lock, ready);
    }
    signalled_ = false;
    if (sent.done.load(std::memory_order_acquire)) return true;
  }
}

void ThreadQueue::FailPendingSends() {
  std::deque<std::shared_ptr<SentMessage>> pending;
  {
    std::lock_guard lock(mutex_);
    ended_ = true;
    // Swapped out so that Complete runs without this mutex held.
    pending.swap(sent_);
  }
  for (auto& sent : pending) Complete(*sent, 0);
}

ThreadQueue& CurrentQueue() { return *CurrentQueueShared(); }

std::shared_ptr<ThreadQueue> CurrentQueueShared() {
  if (!t_holder.queue) {
    t_holder.queue = std::make_shared<ThreadQueue>(GetCurrentThreadId());
    std::lock_guard lock(Registry().mutex);
    Registry().queues[t_holder.queue->ThreadId()] = t_holder.queue;
  }
  return t_holder.queue;
}

// The shared pointer keeps the queue usable even if its thread ends meanwhile.
std::shared_ptr<ThreadQueue> QueueOf(DWORD threadId) {
  std::lock_guard lock(Registry().mutex);
  auto it = Registry().queues.find(threadId);
  return it == Registry().queues.end() ? nullptr : it->second;
}

bool HandleIncomingSends() {
  ThreadQueue& queue = CurrentQueue();
  bool any = false;
  while (auto sent = queue.TakeSent()) {
    int expected = SentMessage::kPending;
    // Claims the message atomically against a sender that gives up, so an abandoned one never
    // reaches the window procedure.
    if (!sent->state.compare_exchange_strong(expected, SentMessage::kRunning)) continue;  // abandoned
    any = true;
    Complete(*sent, CallWindowProcedure(sent->hwnd, sent->msg, sent->wParam, sent->lParam));
  }
  return any;
}

}  // namespace ombrix::ui::detail
