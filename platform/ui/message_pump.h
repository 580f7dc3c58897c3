// Internal: the one retrieval routine behind GetMessageW, PeekMessageW and the modal dialog loop.
// Calling thread's queue only.
#pragma once

#include "platform/ui/message.h"

namespace ombrix::ui::detail {

enum class Retrieved { Message, Quit, Nothing };

// Handles sends from other threads, then takes (or, without `remove`, copies) the next posted
// message, WM_QUIT, WM_PAINT or WM_TIMER that passes the filter. With `wait`, blocks until there
// is one, pumping the view's input when this thread runs the view.
Retrieved RetrieveMessage(MSG* msg, HWND filter, UINT min, UINT max, bool remove, bool wait);

}  // namespace ombrix::ui::detail
