// Routing window changes to the view on the thread that runs it.
#include "platform/ui/view_notices.h"

#include <atomic>
#include <deque>
#include <mutex>

#include "platform/kernel/thread.h"
#include "platform/ui/view.h"

namespace ombrix::ui::detail {
namespace {

// Brings window changes to the view on the one thread that has claimed it. Route delivers at once
// when the calling thread holds or wins the claim; otherwise it queues the notice and wakes the
// view, and FlushViewNotices later drains the queue in order.
enum class NoticeKind { Created, Destroyed, Changed };
struct Notice {
  NoticeKind kind;
  HWND hwnd;
};

struct ViewThreadState {
  // Id of the claiming thread; 0 while nobody holds the claim.
  std::atomic<DWORD> thread{0};
  std::mutex mutex;  // guards `pending`; see platform/LOCKING.md
  std::deque<Notice> pending;
};

ViewThreadState& ViewThread() {
  static auto* state = new ViewThreadState;
  return *state;
}

void Deliver(const Notice& notice) {
  IWindowView& view = CurrentView();
  switch (notice.kind) {
    case NoticeKind::Created: view.WindowCreated(notice.hwnd); break;
    case NoticeKind::Destroyed: view.WindowDestroyed(notice.hwnd); break;
    case NoticeKind::Changed: view.WindowChanged(notice.hwnd); break;
  }
}

void Route(Notice notice) {
  if (ClaimViewThread()) {
    // Older notices go first, or a change could reach the view ahead of the queued creation of the
    // same window.
    FlushViewNotices();
    Deliver(notice);
    return;
  }
  auto& state = ViewThread();
  {
    std::lock_guard lock(state.mutex);
    state.pending.push_back(notice);
  }
  CurrentView().Wake();
}

}  // namespace

void NoticeCreated(HWND hwnd) { Route({NoticeKind::Created, hwnd}); }
void NoticeDestroyed(HWND hwnd) { Route({NoticeKind::Destroyed, hwnd}); }
void NoticeChanged(HWND hwnd) { Route({NoticeKind::Changed, hwnd}); }

bool ClaimViewThread() {
  DWORD self = GetCurrentThreadId();
  DWORD expected = 0;
  auto& thread = ViewThread().thread;
  // A failed exchange writes the holder's id into `expected`, so the second test is true for a
  // thread that already has the claim.
  return thread.compare_exchange_strong(expected, self) || expected == self;
}

bool IsViewThread() { return ViewThread().thread.load() == GetCurrentThreadId(); }

void ReleaseViewThread(DWORD threadId) {
  DWORD expected = threadId;
  // Does nothing when another thread holds the claim.
  ViewThread().thread.compare_exchange_strong(expected, 0);
}

void ResetViewThread() {
  auto& state = ViewThread();
  std::lock_guard lock(state.mutex);
  state.pending.clear();
  state.thread.store(0);
}

void FlushViewNotices() {
  auto& state = ViewThread();
  for (;;) {
    Notice notice;
    {
      std::lock_guard lock(state.mutex);
      if (state.pending.empty()) return;
      notice = state.pending.front();
      state.pending.pop_front();
    }
    // Delivered with the mutex released, since the view may cause new notices that come back
    // through Route.
    Deliver(notice);
  }
}

void WakeViewOf(DWORD threadId) {
  if (ViewThread().thread.load() == threadId) CurrentView().Wake();
}

}  // namespace ombrix::ui::detail
