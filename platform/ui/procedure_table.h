// Internal: a window procedure as data. A built-in control's procedure is a table of
// {message, handler}, one small named handler a message; a message the table does not name goes
// to DefWindowProcW. Called on the window's owner thread, as any window procedure.
#pragma once

#include <span>

#include "platform/ui/window_table.h"
#include "platform/win/types.h"

namespace ombrix::ui::detail {

struct MessageHandler {
  UINT message;
  LRESULT (*handle)(HWND hwnd, WPARAM wParam, LPARAM lParam);
};

// The table's handler for msg, or DefWindowProcW when the table has none.
LRESULT HandleByTable(std::span<const MessageHandler> table, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The handler of a message that only tells the parent: WM_COMMAND with `code`; answers 0.
template <WORD code>
LRESULT NotifyParentOnly(HWND hwnd, WPARAM, LPARAM) {
  NotifyParent(hwnd, code);
  return 0;
}

}  // namespace ombrix::ui::detail
