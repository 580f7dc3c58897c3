// ModalDialogScript: drives a modal dialog from inside its own loop, as a user would. Each step
// runs on a later turn of the dialog's loop (a timer), so whatever the previous step posted (keys,
// clicks) has been handled by then. Lifetime: one Run at a time; main thread only.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/dialog.h"
#include "platform/ui/input.h"
#include "platform/ui/message.h"
#include "platform/ui/window.h"

class ModalDialogScript {
 public:
  using Step = std::function<void(HWND dialog)>;

  // Calls open, which shows the dialog captioned caption and returns when it has ended, and runs
  // the steps on it in order. True when the steps ended the dialog; when they did not, its close
  // box is pressed after the last step and the result is false.
  static bool Run(const std::function<void()>& open, std::u16string caption, std::vector<Step> steps) {
    caption_ = std::move(caption);
    steps_ = std::move(steps);
    next_ = 0;
    leftOpen_ = false;
    const UINT_PTR timer = SetTimer(nullptr, 0, 1, Tick);
    open();
    KillTimer(nullptr, timer);
    return !leftOpen_ && next_ == steps_.size();
  }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    HWND dialog = FindWindowW(kDialogClass, caption_.c_str());
    if (!dialog || !IsWindowVisible(dialog)) return;  // not open yet, or ended
    if (next_ < steps_.size()) {
      steps_[next_++](dialog);
      return;
    }
    leftOpen_ = true;
    ombrix::ui::input::PressCloseBox(dialog);
  }

  static inline std::u16string caption_;
  static inline std::vector<Step> steps_;
  static inline size_t next_ = 0;
  static inline bool leftOpen_ = false;
};
