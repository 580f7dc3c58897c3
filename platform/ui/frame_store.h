// Internal: the frame store behind PresentFrame and LastPresentedFrame (platform/ui/view.h).
// Any thread. Lock order: platform/LOCKING.md ("frame store", before the window table).
#pragma once

#include "platform/win/types.h"

namespace ombrix::ui::detail {

// Drops the window's last frame; called when the window is destroyed.
void ForgetFrame(HWND hwnd);

}  // namespace ombrix::ui::detail
