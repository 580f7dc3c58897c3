// The FLTK view: keeps one TopWindow per top-level window of the core and brings them in line
// with the core at every pump; turns keys into the core's key and text input.
//
// Threads: Wake and PresentFrame from any thread (they only touch the frame mailbox and FLTK's
// awake pipe); everything else on the view thread, whose Fl::wait also watches the termination
// signals' wake descriptor (platform/ui/termination_signals.h). Window notices may arrive from
// inside any core operation, so they only mark windows; the widgets are brought in line in
// PumpInput, outside FLTK's event dispatch.
#include "platform/ui/fltk/fltk_view.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/ui/dialog.h"
#include "platform/ui/fltk/dialog_font.h"
#include "platform/ui/fltk/display_probe.h"
#include "platform/ui/fltk/frame_mailbox.h"
#include "platform/ui/fltk/key_map.h"
#include "platform/ui/fltk/top_window.h"
#include "platform/ui/fltk/view_context.h"
#include "platform/ui/fltk/window_manager_hints.h"
#include "platform/ui/fltk/window_snapshot.h"
#include "platform/ui/fltk/x_clipboard.h"
#include "platform/ui/input.h"
#include "platform/ui/termination_signals.h"
#include "platform/ui/thread_queue.h"
#include "platform/win/wstring.h"

namespace ombrix::ui::fltk {
namespace {

class FltkView;

// FLTK's dispatch and awake hooks are process-wide; they reach the one live view through this.
std::atomic<FltkView*> g_liveView{nullptr};

class FltkView : public IWindowView {
 public:
  FltkView();
  ~FltkView() override;

  void WindowCreated(HWND hwnd) override { Mark(hwnd, false); }
  void WindowDestroyed(HWND hwnd) override { Mark(hwnd, true); }
  void WindowChanged(HWND hwnd) override { Mark(hwnd, false); }
  void PumpInput(DWORD timeoutMs) override;
  void Wake() override;
  void PresentFrame(HWND hwnd, std::shared_ptr<const Frame> frame) override;
  void OpenMenu(HWND commandBar, int position) override;
  IClipboard* Clipboard() override { return &clipboard_; }

 private:
  void Mark(HWND hwnd, bool destroyed);
  void Reconcile();
  void TakeFrames();
  void QueueKey();
  bool OpenRequestedMenu();
  static int Dispatch(int event, Fl_Window* window);
  static int OnSystemEvent(void* event, void*);
  static void OnFramesPosted(void*);
  static void OnWoken(void*);
  static void OnTerminationWake(int fd, void*);

  ViewContext context_;
  FrameMailbox mailbox_;
  XClipboard clipboard_;
  std::unordered_map<HWND, std::unique_ptr<TopWindow>> tops_;
  // Handles the core has destroyed (or is destroying): never drawn again. Dropped once the core
  // no longer knows them, as handles are not reused.
  std::unordered_set<HWND> destroyed_;

  std::mutex marksMutex_;
  std::unordered_set<HWND> touched_;       // guarded by marksMutex_
  std::unordered_set<HWND> newlyDestroyed_;  // guarded by marksMutex_
  struct MenuRequest {
    HWND bar;
    int position;
  };
  std::optional<MenuRequest> menuRequest_;  // guarded by marksMutex_
  // Whether an OnWoken is queued with FLTK; one is enough, as FLTK's queue of them is bounded.
  std::atomic<bool> wokenQueued_{false};
};

FltkView::FltkView() {
  // Without the lock FLTK drops Fl::awake; take it once so the awake pipe exists, then leave it to
  // the view thread, which holds it while it works with FLTK.
  Fl::lock();
  Fl::unlock();
  FL_NORMAL_SIZE = kUiFontSize;
  Fl::scheme("gtk+");
  Fl::visible_focus(1);
  Fl::event_dispatch(Dispatch);
  Fl::add_system_handler(OnSystemEvent, nullptr);
  // A termination signal ends Fl::wait; the core then closes the windows on this thread.
  Fl::add_fd(detail::TerminationWake().Fd(), FL_READ, OnTerminationWake);
  g_liveView.store(this);
}

FltkView::~FltkView() {
  g_liveView.store(nullptr);
  Fl::remove_fd(detail::TerminationWake().Fd());
  Fl::remove_system_handler(OnSystemEvent);
  Fl::event_dispatch(nullptr);
  tops_.clear();
  Fl::check();  // let the X server see the windows go
}

void FltkView::Mark(HWND hwnd, bool destroyed) {
  std::lock_guard lock(marksMutex_);
  (destroyed ? newlyDestroyed_ : touched_).insert(hwnd);
}

void FltkView::OpenMenu(HWND commandBar, int position) {
  {
    std::lock_guard lock(marksMutex_);
    menuRequest_ = MenuRequest{commandBar, position};
  }
  Wake();
}

bool FltkView::OpenRequestedMenu() {
  std::optional<MenuRequest> request;
  {
    std::lock_guard lock(marksMutex_);
    request.swap(menuRequest_);
  }
  if (!request || destroyed_.count(request->bar) != 0 || !IsWindow(request->bar)) return false;
  auto it = tops_.find(TopLevelOf(request->bar));
  return it != tops_.end() && it->second->OpenMenu(request->bar, request->position);
}

void FltkView::PresentFrame(HWND hwnd, std::shared_ptr<const Frame> frame) {
  // One awake per batch: FLTK's awake queue is bounded and drops what does not fit.
  if (mailbox_.Post(hwnd, std::move(frame))) Fl::awake(OnFramesPosted, nullptr);
}

void FltkView::Wake() {
  if (wokenQueued_.exchange(true)) {
    Fl::awake(static_cast<void*>(nullptr));
    return;
  }
  if (Fl::awake(OnWoken, nullptr) != 0) {
    wokenQueued_.store(false);  // the queue was full; the plain wake-up still ends the wait
    Fl::awake(static_cast<void*>(nullptr));
  }
}

void FltkView::OnWoken(void*) {
  FltkView* view = g_liveView.load();
  if (view == nullptr) return;
  view->wokenQueued_.store(false);
  // A menu's own loop knows nothing of the core's queue: a message sent to this thread (from the
  // endpoint, or another thread) is handled here as the modal dialog loop would, or its sender
  // would wait until the menu closes. Outside a menu the message loop handles it.
  if (view->context_.menuLoops > 0) detail::HandleIncomingSends();
}

void FltkView::OnFramesPosted(void*) {
  // Runs inside Fl::wait, also inside a menu's own loop, so the picture keeps moving there.
  if (FltkView* view = g_liveView.load()) view->TakeFrames();
}

void FltkView::OnTerminationWake(int, void*) {
  // Drained here, as a menu's own loop would otherwise see the descriptor readable on every turn.
  detail::TerminationWake().Drain();
}

void FltkView::TakeFrames() {
  for (auto& [hwnd, frame] : mailbox_.TakeAll()) {
    // A window destroyed meanwhile has had its frame dropped by Reconcile; do not keep a late one.
    if (destroyed_.count(hwnd) != 0 || !IsWindow(hwnd)) continue;
    context_.frames[hwnd] = std::move(frame);
    for (auto& [top, window] : tops_) {
      if (top == hwnd) window->redraw();
      if (Fl_Widget* widget = window->WidgetOf(hwnd)) widget->redraw();
    }
  }
}

void FltkView::PumpInput(DWORD timeoutMs) {
  // FLTK's lock is recursive, so a modal loop run by a gesture below may pump again.
  Fl::lock();
  if (context_.menuLoops > 0) {
    // A modal loop started by a send served inside a menu's loop: the menu's widget must stay as
    // it is, so this only waits; widgets, gestures and menus wait until the menu has closed.
    Fl::wait(timeoutMs == INFINITE ? 1e9 : timeoutMs / 1000.0);
    TakeFrames();
    Fl::unlock();
    return;
  }
  Reconcile();
  Fl::flush();
  // A menu a key asked for runs its own loop here, as one opened by a click does inside Fl::wait;
  // what it picks is queued as a gesture, so the wait below only polls.
  const bool menuRan = OpenRequestedMenu();
  Fl::wait(menuRan ? 0.0 : timeoutMs == INFINITE ? 1e9 : timeoutMs / 1000.0);
  TakeFrames();
  context_.gestures.RunAll();
  Reconcile();
  Fl::flush();
  Fl::unlock();
}

void FltkView::Reconcile() {
  std::unordered_set<HWND> touched;
  std::unordered_set<HWND> gone;
  {
    std::lock_guard lock(marksMutex_);
    touched.swap(touched_);
    gone.swap(newlyDestroyed_);
  }
  if (touched.empty() && gone.empty()) return;

  std::unordered_set<HWND> dirtyTops;
  for (HWND hwnd : gone) {
    destroyed_.insert(hwnd);
    context_.frames.erase(hwnd);
    tops_.erase(hwnd);
    for (auto& [top, window] : tops_) {
      if (window->Contains(hwnd)) dirtyTops.insert(top);
    }
  }
  for (HWND hwnd : touched) {
    if (destroyed_.count(hwnd) != 0 || !IsWindow(hwnd)) continue;
    HWND top = TopLevelOf(hwnd);
    if (top != nullptr && destroyed_.count(top) == 0) dirtyTops.insert(top);
  }
  for (HWND top : dirtyTops) {
    auto it = tops_.find(top);
    if (it == tops_.end()) {
      if (!IsWindowVisible(top)) continue;  // made when it is first shown
      it = tops_.emplace(top, std::make_unique<TopWindow>(top, context_)).first;
    }
    it->second->Reconcile(destroyed_);
  }
  std::erase_if(destroyed_, [](HWND hwnd) { return !IsWindow(hwnd); });
}

int FltkView::Dispatch(int event, Fl_Window* window) {
  // Keys go to the core, which owns the focus, accelerators and dialog keys. Menus and lists that
  // FLTK has popped up keep their own keys.
  if ((event == FL_KEYDOWN || event == FL_KEYUP) && Fl::grab() == nullptr) {
    auto* top = dynamic_cast<TopWindow*>(window);
    FltkView* view = g_liveView.load();
    if (top != nullptr && view != nullptr) {
      if (event == FL_KEYDOWN && top->Enabled()) view->QueueKey();
      return 1;
    }
  }
  return Fl::handle_(event, window);
}

int FltkView::OnSystemEvent(void* event, void*) {
  // A maximise may be announced after the resize it comes with; FLTK itself ignores the property.
  const XEvent& xevent = *static_cast<const XEvent*>(event);
  if (IsWindowStateChange(xevent)) {
    if (auto* top = dynamic_cast<TopWindow*>(fl_find(xevent.xproperty.window))) top->WindowStateMayHaveChanged();
  }
  return 0;  // FLTK handles every event as before
}

void FltkView::QueueKey() {
  const int state = Fl::event_state();
  const char* text = Fl::event_text();
  const int length = Fl::event_length();
  const std::optional<VirtualKey> key = VirtualKeyFromFltk(Fl::event_key(), state);
  if (IsTypedText(state, text, length)) {
    std::u16string typed = Utf8ToWide(std::string_view(text, static_cast<size_t>(length)));
    // Typed into the focused edit; where nothing takes text (a button, a dialog) it is a key press.
    context_.gestures.Push([typed, key] {
      if (!input::TypeText(typed) && key) input::PressKey(key->key, key->modifiers);
    });
    return;
  }
  if (key) context_.gestures.Push([key] { input::PressKey(key->key, key->modifiers); });
}

}  // namespace

// The point size of the dialogs' font, whose base units the view's dialog text must keep.
constexpr WORD kDialogFontPoints = 8;

std::unique_ptr<IWindowView> CreateFltkView(DisplayNeed need) {
  Display* display = OpenDisplay(need);
  if (display == nullptr) return nullptr;
  fl_open_display(display);  // FLTK uses the display opened here and never fails to open its own
  const SIZE base = DialogBaseUnits(kDialogFontPoints);
  ChooseDialogFont(base.cx, base.cy);
  return std::make_unique<FltkView>();
}

}  // namespace ombrix::ui::fltk
