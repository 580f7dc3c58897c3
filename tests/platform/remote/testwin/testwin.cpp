// remote_testwin CLASS: a small windowed program for the cross-process tests.
//
// Creates a top-level window of class CLASS titled "Remote Test Ω" with an automatic check box
// (ID 101), a plain check box (102), an edit holding "café" (103), a drop-down list with three
// items (104, the only control at client (120, 40), 120x22 closed, so a click can find it on a
// display) and a trackbar 0..100 at 25 (105); and a second window of class CLASS + "Vanish"
// that destroys itself when asked its text length. It prints what its main window receives, one
// line each, and "ready" once it runs its message loop:
//   command ID CODE child|none|other   WM_COMMAND (lParam: the control with that ID, null, other)
//   hscroll CODE child|none|other      WM_HSCROLL (lParam: the trackbar)
//   messagebox RESULT                  after command 300 opened a message box and it ended
//   late                               after command 301 made a top-level window of class
//                                      CLASS + "Late" titled "Late"
//   late command ID                    WM_COMMAND to that window
//   close                              WM_CLOSE; the program then exits 0
#include <cstdio>
#include <string>

#include "platform/ui/ui.h"
#include "platform/win/wstring.h"

namespace {

constexpr int kAutoCheck = 101;
constexpr int kPlainCheck = 102;
constexpr int kEdit = 103;
constexpr int kCombo = 104;
constexpr int kTrackbar = 105;
constexpr int kOpenMessageBox = 300;
constexpr int kMakeLateWindow = 301;

std::u16string g_lateClass;

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

const char* Sender(HWND parent, int id, LPARAM lParam) {
  if (lParam == 0) return "none";
  return reinterpret_cast<HWND>(lParam) == GetDlgItem(parent, id) ? "child" : "other";
}

LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND:
      Say("command " + std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam)) + " " +
          Sender(hwnd, LOWORD(wParam), lParam));
      if (LOWORD(wParam) == kOpenMessageBox) {
        const int result = MessageBoxW(hwnd, u"Modal text \u00FC", u"Remote Modal", MB_OK);
        Say("messagebox " + std::to_string(result));
      }
      if (LOWORD(wParam) == kMakeLateWindow &&
          CreateWindowExW(0, g_lateClass.c_str(), u"Late", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                          nullptr) != nullptr) {
        Say("late");
      }
      return 0;
    case WM_HSCROLL:
      Say("hscroll " + std::to_string(LOWORD(wParam)) + " " + Sender(hwnd, kTrackbar, lParam));
      return 0;
    case WM_CLOSE:
      Say("close");
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK VanishProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_GETTEXTLENGTH) {
    DestroyWindow(hwnd);
    return 8;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK LateProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND) {
    Say("late command " + std::to_string(LOWORD(wParam)));
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

bool Register(const std::u16string& name, WNDPROC proc) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = name.c_str();
  return RegisterClassW(&wc) != 0;
}

HWND Child(HWND parent, LPCWSTR className, LPCWSTR text, DWORD style, int id, RECT place = {0, 0, 80, 20}) {
  return CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, place.left, place.top,
                         place.right - place.left, place.bottom - place.top, parent,
                         reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: remote_testwin CLASS\n");
    return 2;
  }
  const std::u16string mainClass = Utf8ToWide(argv[1]);
  const std::u16string vanishClass = mainClass + u"Vanish";
  g_lateClass = mainClass + u"Late";
  if (!Register(mainClass, MainProc) || !Register(vanishClass, VanishProc) || !Register(g_lateClass, LateProc)) {
    return 3;
  }

  HWND main = CreateWindowExW(0, mainClass.c_str(), u"Remote Test \u03A9", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                              CW_USEDEFAULT, CW_USEDEFAULT, 400, 300, nullptr, nullptr, nullptr, nullptr);
  if (main == nullptr) return 3;
  Child(main, WC_BUTTON, u"Auto", BS_AUTOCHECKBOX, kAutoCheck);
  Child(main, WC_BUTTON, u"Plain", BS_CHECKBOX, kPlainCheck);
  Child(main, WC_EDIT, u"caf\u00E9", 0, kEdit);
  HWND combo = Child(main, WC_COMBOBOX, u"", CBS_DROPDOWNLIST, kCombo, {120, 40, 240, 140});
  for (const WCHAR* item : {u"640x480", u"1280x720 \u2013 MJPG", u"\u00DCn\u00EFcode"}) {
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  }
  HWND trackbar = Child(main, TRACKBAR_CLASS, u"", TBS_HORZ, kTrackbar);
  SendMessageW(trackbar, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
  SendMessageW(trackbar, TBM_SETPOS, TRUE, 25);
  if (CreateWindowExW(0, vanishClass.c_str(), u"Vanishing", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                      nullptr) == nullptr) {
    return 3;
  }

  Say("ready");
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}
