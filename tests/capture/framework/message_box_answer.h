// MessageBoxAnswer: closes the next message box captioned "Ombrix" shortly after it opens and
// keeps its text, so a test can call an operation that shows one. The box's own modal loop runs
// the timer. Lifetime: a local in a test; main thread only.
#pragma once

#include <string>

#include "platform/ui/dialog.h"
#include "platform/ui/message.h"
#include "platform/ui/window.h"

class MessageBoxAnswer {
 public:
  MessageBoxAnswer() {
    text_.clear();
    shown_ = false;
    timer_ = SetTimer(nullptr, 0, 10, Close);
  }
  ~MessageBoxAnswer() { KillTimer(nullptr, timer_); }
  MessageBoxAnswer(const MessageBoxAnswer&) = delete;
  MessageBoxAnswer& operator=(const MessageBoxAnswer&) = delete;

  bool Shown() const { return shown_; }
  const std::u16string& Text() const { return text_; }

 private:
  static void CALLBACK Close(HWND, UINT, UINT_PTR, DWORD) {
    HWND box = FindWindowW(kDialogClass, u"Ombrix");
    if (!box) return;
    WCHAR text[128] = {};
    GetDlgItemTextW(box, kMessageBoxTextId, text, 128);
    text_ = text;
    shown_ = true;
    PostMessageW(box, WM_CLOSE, 0, 0);
  }

  static inline std::u16string text_;
  static inline bool shown_ = false;
  UINT_PTR timer_;
};
