// Internal: the one retrieval routine behind GetMessageW, PeekMessageW and the modal dialog loop.
// Calling thread's queue only.
#pragma once

#include "platform/ui/message.h"
#include "platform/ui/thread_queue.h"

namespace ombrix::ui::detail {

enum class Retrieved { Message, Quit, Nothing };
// Whether retrieval returns Nothing at once on an empty queue or blocks until a message comes.
enum class Wait { Poll, Block };

// Handles sends from other threads, then takes or copies the next posted message, WM_QUIT,
// WM_PAINT or WM_TIMER that passes the filter. Blocking, it pumps the view's input while it waits
// when this thread runs the view; polling, it pumps the view once before it gives up. On the view
// thread it also carries out a close asked for by a termination signal (platform/ui/program_close.h).
Retrieved RetrieveMessage(MSG* msg, HWND filter, UINT min, UINT max, Take take, Wait wait);

}  // namespace ombrix::ui::detail
