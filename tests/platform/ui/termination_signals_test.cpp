// SIGINT, SIGTERM and SIGHUP close the program's windows as their user would: the signal wakes a
// GetMessage blocked in the view's wait, open modal dialogs end first, then the top-level window
// gets WM_CLOSE. Every test puts the default dispositions back, so the rest of the process keeps them.
#include "platform/ui/termination_signals.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/thread.h"
#include "platform/ui/ui.h"
#include "tests/platform/ui/signal_from_outside.h"

namespace ombrix::ui {
namespace {

using namespace std::chrono_literals;
using testing::SignalFromOutside;

// The handlers for one case; the dispositions found are back when it ends. The case starts with
// an empty queue, whatever an earlier test in this process left in it (a WM_QUIT, say).
class InstalledHandlers {
 public:
  explicit InstalledHandlers(std::chrono::milliseconds grace = kTerminationGrace) {
    MSG left;
    while (PeekMessageW(&left, nullptr, 0, 0, PM_REMOVE)) {
    }
    CloseProgramOnTerminationSignals(grace);
  }
  ~InstalledHandlers() { RestoreTerminationSignals(); }
  InstalledHandlers(const InstalledHandlers&) = delete;
  InstalledHandlers& operator=(const InstalledHandlers&) = delete;
};

// Ends the test process with a message when a close never comes, rather than hanging in GetMessage.
class Watchdog {
 public:
  Watchdog() : thread_([this] { Watch(); }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }

 private:
  void Watch() {
    std::unique_lock lock(mutex_);
    if (cv_.wait_for(lock, 20s, [&] { return done_; })) return;
    std::fputs("termination_signals_test: the signal closed nothing within 20 s\n", stderr);
    std::abort();
  }
  std::mutex mutex_;
  std::condition_variable cv_;
  bool done_ = false;
  std::thread thread_;
};

// What the windows of a case saw, in order. UI thread only.
std::vector<std::string> g_log;

constexpr UINT kOpen = WM_USER + 40;     // the top window opens the case's modal window
constexpr UINT kOpenBox = WM_USER + 41;  // the dialog opens a message box over itself
void (*g_open)(HWND owner) = nullptr;

LRESULT TopProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case kOpen:
      g_open(hwnd);
      return 0;
    case WM_CLOSE:
      g_log.push_back("top WM_CLOSE");
      break;
    case WM_DESTROY:
      g_log.push_back("top WM_DESTROY");
      PostQuitMessage(0);
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// An unowned top-level window, as a program's main window is.
class TopWindow {
 public:
  TopWindow() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = TopProc;
    wc.lpszClassName = u"UiTestSignalTop";
    RegisterClassW(&wc);  // fails harmlessly once registered
    hwnd_ = CreateWindowExW(0, u"UiTestSignalTop", u"Top", WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
  }
  ~TopWindow() {
    if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
  }
  HWND hwnd() const { return hwnd_; }

 private:
  HWND hwnd_ = nullptr;
};

// The thread's message loop; its WM_QUIT code.
int RunLoop() {
  Watchdog watchdog;
  MSG msg{};
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}

bool DialogShown(LPCWSTR caption) { return FindWindowW(u"#32770", caption) != nullptr; }

DialogTemplate DialogWithCancel() {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.cx = 120;
  t.cy = 40;
  t.caption = u"Signalled dialog";
  t.items = {{u"BUTTON", 0, u"Cancel", static_cast<WORD>(IDCANCEL), BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP, 0, 35, 12,
              50, 14}};
  return t;
}

// WM_CLOSE goes to the default handling, which presses Cancel; lParam 1 opens a box over it.
INT_PTR CancellingProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      if (lParam == 1) PostMessageW(dialog, kOpenBox, 0, 0);
      return TRUE;
    case kOpenBox:
      g_log.push_back("box returned " + std::to_string(MessageBoxW(dialog, u"Sure?", u"Signalled box", MB_OKCANCEL)));
      return TRUE;
    case WM_CLOSE:
      g_log.push_back("dialog WM_CLOSE");
      return FALSE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

// Takes its close box and every button as nothing.
INT_PTR StubbornProc(HWND, UINT msg, WPARAM, LPARAM) {
  if (msg == WM_CLOSE) g_log.push_back("dialog WM_CLOSE");
  return msg == WM_INITDIALOG || msg == WM_CLOSE || msg == WM_COMMAND;
}

void OpenDialog(HWND owner, DLGPROC proc, LPARAM boxOverIt) {
  static const DialogTemplate kTemplate = DialogWithCancel();
  g_log.push_back("dialog returned " + std::to_string(DialogBoxIndirectParamW(nullptr, &kTemplate, owner, proc, boxOverIt)));
}

void OpenBox(HWND owner, UINT type) {
  g_log.push_back("box returned " + std::to_string(MessageBoxW(owner, u"Recording", u"Signalled box", type)));
}

TEST(TerminationSignals, EachSignalWakesTheBlockedLoopAndClosesTheTopLevelWindow) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    InstalledHandlers handlers;
    g_log.clear();
    TopWindow top;
    int quitCode = -1;
    {
      SignalFromOutside sender(signal);
      quitCode = RunLoop();
    }
    EXPECT_EQ(quitCode, 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"top WM_CLOSE", "top WM_DESTROY"}));
    EXPECT_FALSE(IsWindow(top.hwnd()));
  }
}

TEST(TerminationSignals, AModalWindowOpenAtTheSignalEndsAsFromItsCloseBoxBeforeTheTopWindowCloses) {
  struct Case {
    const char* name;
    void (*open)(HWND owner);
    LPCWSTR innermost;  // the caption of the window open when the signal comes
    std::vector<std::string> ended;  // what happens before the top window gets WM_CLOSE
  };
  const Case cases[] = {
      {"a dialog, closed by its default handling (Cancel)", [](HWND o) { OpenDialog(o, CancellingProc, 0); },
       u"Signalled dialog", {"dialog WM_CLOSE", "dialog returned 2"}},
      {"a dialog that ignores its close box: ended with IDCANCEL", [](HWND o) { OpenDialog(o, StubbornProc, 0); },
       u"Signalled dialog", {"dialog WM_CLOSE", "dialog returned 2"}},
      {"a message box with OK only: its close answer", [](HWND o) { OpenBox(o, MB_OK); }, u"Signalled box",
       {"box returned 1"}},
      {"a Yes/No message box, which refuses its close box: IDCANCEL", [](HWND o) { OpenBox(o, MB_YESNO); },
       u"Signalled box", {"box returned 2"}},
      {"a message box over a dialog: the box first, then the dialog",
       [](HWND o) { OpenDialog(o, CancellingProc, 1); }, u"Signalled box",
       {"box returned 2", "dialog WM_CLOSE", "dialog returned 2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstalledHandlers handlers;
    g_log.clear();
    g_open = c.open;
    TopWindow top;
    PostMessageW(top.hwnd(), kOpen, 0, 0);
    int quitCode = -1;
    {
      SignalFromOutside sender(SIGINT, [&] { return DialogShown(c.innermost); });
      quitCode = RunLoop();
    }
    std::vector<std::string> expected = c.ended;
    expected.insert(expected.end(), {"top WM_CLOSE", "top WM_DESTROY"});
    EXPECT_EQ(quitCode, 0);
    EXPECT_EQ(g_log, expected);
    EXPECT_FALSE(DialogShown(nullptr));
  }
}

BOOL CountThreadWindow(HWND hwnd, LPARAM count) {
  if (GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId()) ++*reinterpret_cast<int*>(count);
  return TRUE;
}

TEST(TerminationSignals, WithNoWindowToCloseTheLoopGetsQuitZero) {
  int windows = 0;
  EnumWindows(CountThreadWindow, reinterpret_cast<LPARAM>(&windows));
  ASSERT_EQ(windows, 0) << "a window of an earlier test is still open";
  InstalledHandlers handlers;
  SignalFromOutside sender(SIGTERM);
  EXPECT_EQ(RunLoop(), 0);
}

TEST(TerminationSignals, SignalsDuringTheCloseAddNothing) {
  InstalledHandlers handlers;
  g_log.clear();
  TopWindow top;
  raise(SIGINT);
  raise(SIGTERM);  // Ctrl+C, then a session manager, before the loop has run
  EXPECT_EQ(RunLoop(), 0);
  EXPECT_EQ(g_log, (std::vector<std::string>{"top WM_CLOSE", "top WM_DESTROY"}));
  raise(SIGHUP);  // within the grace: no new request
  EXPECT_FALSE(detail::TakeTerminationRequest());
}

TEST(TerminationSignals, ASignalAfterTheGraceTakesItsDefaultAction) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        CloseProgramOnTerminationSignals(20ms);
        raise(SIGTERM);  // asks for the close, which never comes: nobody reads messages
        std::this_thread::sleep_for(40ms);
        raise(SIGTERM);
        std::_Exit(0);
      },
      ::testing::KilledBySignal(SIGTERM), "");
}

// A disposition as the tests compare it.
enum class Disposition { Default, Ignored, Ours, Other };

void OtherHandler(int) {}

Disposition DispositionOf(int signal) {
  struct sigaction now{};
  sigaction(signal, nullptr, &now);
  if (now.sa_handler == SIG_DFL) return Disposition::Default;
  if (now.sa_handler == SIG_IGN) return Disposition::Ignored;
  if (now.sa_handler == OtherHandler) return Disposition::Other;
  return (now.sa_flags & SA_RESTART) ? Disposition::Ours : Disposition::Other;
}

void Set(int signal, void (*handler)(int)) {
  struct sigaction action{};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

TEST(TerminationSignals, OnlyTheThreeChangeAndRestoringPutsBackWhatWasThere) {
  struct Case {
    int signal;
    void (*before)(int);
    Disposition installed;
    Disposition restored;
  };
  const Case cases[] = {
      {SIGINT, SIG_DFL, Disposition::Ours, Disposition::Default},
      {SIGTERM, OtherHandler, Disposition::Ours, Disposition::Other},
      {SIGHUP, SIG_IGN, Disposition::Ignored, Disposition::Ignored},  // nohup's stays
      {SIGPIPE, SIG_IGN, Disposition::Ignored, Disposition::Ignored},
      {SIGQUIT, SIG_DFL, Disposition::Default, Disposition::Default},
      {SIGUSR1, OtherHandler, Disposition::Other, Disposition::Other},
  };
  struct sigaction original[std::size(cases)]{};
  for (size_t i = 0; i < std::size(cases); ++i) sigaction(cases[i].signal, nullptr, &original[i]);
  for (const Case& c : cases) Set(c.signal, c.before);
  sigset_t maskBefore;
  pthread_sigmask(SIG_SETMASK, nullptr, &maskBefore);

  CloseProgramOnTerminationSignals();
  for (const Case& c : cases) EXPECT_EQ(DispositionOf(c.signal), c.installed) << strsignal(c.signal);
  raise(SIGHUP);  // ignored: no request
  EXPECT_FALSE(detail::TakeTerminationRequest());
  sigset_t maskInstalled;
  pthread_sigmask(SIG_SETMASK, nullptr, &maskInstalled);
  RestoreTerminationSignals();
  for (const Case& c : cases) EXPECT_EQ(DispositionOf(c.signal), c.restored) << strsignal(c.signal);

  for (size_t i = 0; i < std::size(cases); ++i) {
    const int signal = cases[i].signal;
    EXPECT_EQ(sigismember(&maskInstalled, signal), sigismember(&maskBefore, signal)) << strsignal(signal);
    sigaction(signal, &original[i], nullptr);
  }
}

}  // namespace
}  // namespace ombrix::ui
