// View selection, frames and the routing of window changes to the view thread.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>

#include "platform/kernel/settings.h"
#include "platform/kernel/thread.h"
#include "platform/ui/fltk/fltk_view.h"
#include "platform/ui/headless_view.h"
#include "platform/ui/view.h"
#include "platform/ui/view_notices.h"
#include "platform/ui/window.h"

namespace ombrix::ui {
namespace {

struct ViewSlot {
  std::mutex mutex;
  std::unique_ptr<IWindowView> view;
};

ViewSlot& Slot() {
  static auto* slot = new ViewSlot;  // used from thread-exit handlers
  return *slot;
}

std::unique_ptr<IWindowView> ChooseView() {
  using settings::DisplayMode;
  const DisplayMode mode = settings::Display();
  if (mode == DisplayMode::Headless) return std::make_unique<HeadlessView>();
  const char* display = std::getenv("DISPLAY");
  const bool required = mode == DisplayMode::X11;
  if (!required && (display == nullptr || *display == '\0')) {
    std::fputs("ombrix: no display (DISPLAY is not set); running headless\n", stderr);
    return std::make_unique<HeadlessView>();
  }
  if (auto view = fltk::CreateFltkView(required)) return view;
  // Only `auto` gets here: with x11 required, a missing display has already ended the process.
  std::fputs("ombrix: cannot open the display; running headless\n", stderr);
  return std::make_unique<HeadlessView>();
}

struct FrameStore {
  std::mutex mutex;
  std::map<HWND, std::shared_ptr<const Frame>> frames;
};

FrameStore& Frames() {
  static auto* store = new FrameStore;
  return *store;
}

enum class NoticeKind { Created, Destroyed, Changed };
struct Notice {
  NoticeKind kind;
  HWND hwnd;
};

struct ViewThreadState {
  std::atomic<DWORD> thread{0};
  std::mutex mutex;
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
  if (detail::ClaimViewThread()) {
    detail::FlushViewNotices();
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

IWindowView& CurrentView() {
  ViewSlot& slot = Slot();
  std::lock_guard lock(slot.mutex);
  if (!slot.view) slot.view = ChooseView();
  return *slot.view;
}

void SetViewForTesting(std::unique_ptr<IWindowView> view) {
  {
    std::lock_guard lock(Slot().mutex);
    Slot().view = std::move(view);
  }
  auto& state = ViewThread();
  std::lock_guard lock(state.mutex);
  state.pending.clear();
  state.thread.store(0);
}

std::shared_ptr<const Frame> LastPresentedFrame(HWND hwnd) {
  std::lock_guard lock(Frames().mutex);
  auto it = Frames().frames.find(hwnd);
  return it == Frames().frames.end() ? nullptr : it->second;
}

void PresentFrame(HWND hwnd, std::shared_ptr<const Frame> frame) {
  {
    std::lock_guard lock(Frames().mutex);
    // A late frame for a gone window would stay forever. Checked under the store's lock: a window
    // removed after the check has its frame forgotten after its removal.
    if (!IsWindow(hwnd)) return;
    Frames().frames[hwnd] = frame;
  }
  CurrentView().PresentFrame(hwnd, std::move(frame));
}

namespace detail {

void NoticeCreated(HWND hwnd) { Route({NoticeKind::Created, hwnd}); }
void NoticeDestroyed(HWND hwnd) { Route({NoticeKind::Destroyed, hwnd}); }
void NoticeChanged(HWND hwnd) { Route({NoticeKind::Changed, hwnd}); }

bool ClaimViewThread() {
  DWORD self = GetCurrentThreadId();
  DWORD expected = 0;
  auto& thread = ViewThread().thread;
  return thread.compare_exchange_strong(expected, self) || expected == self;
}

bool IsViewThread() { return ViewThread().thread.load() == GetCurrentThreadId(); }

void ReleaseViewThread(DWORD threadId) {
  DWORD expected = threadId;
  ViewThread().thread.compare_exchange_strong(expected, 0);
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
    Deliver(notice);
  }
}

void WakeViewOf(DWORD threadId) {
  if (ViewThread().thread.load() == threadId) CurrentView().Wake();
}

void ForgetFrame(HWND hwnd) {
  std::lock_guard lock(Frames().mutex);
  Frames().frames.erase(hwnd);
}

}  // namespace detail
}  // namespace ombrix::ui
