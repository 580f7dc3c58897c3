// Pump and PumpUntil: the test thread's message loop for tests that run a real view (the FLTK view
// on an X server). A pump dispatches what the thread's queue holds, then lets the view take its
// input; PumpUntil repeats that until a condition holds or a time-out passes, so a test waits on
// what it expects instead of sleeping. Header only; call on the thread that owns the windows.
#pragma once

#include <chrono>
#include <functional>

#include "platform/ui/message.h"
#include "platform/ui/view.h"

namespace ombrix::test_support {

// Dispatches every queued message, then waits up to `ms` for the view's input.
inline void Pump(DWORD ms) {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  ui::CurrentView().PumpInput(ms);
}

// Pumps until `done` or the time-out; true when done.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    Pump(20);
  }
  return true;
}

}  // namespace ombrix::test_support
