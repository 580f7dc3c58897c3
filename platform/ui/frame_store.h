// Internal: the frame store behind PresentFrame and LastPresentedFrame (platform/ui/view.h).
// Any thread; its lock comes before the window table's (platform/LOCKING.md).
#pragma once

#include "platform/win/types.h"

namespace ombrix::ui::detail {

// Drops the window's last frame; called when the window is destroyed.
void ForgetFrame(HWND hwnd);

}  // namespace ombrix::ui::detail
