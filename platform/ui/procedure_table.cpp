#include "platform/ui/procedure_table.h"

#include "platform/ui/window.h"

namespace ombrix::ui::detail {

LRESULT HandleByTable(std::span<const MessageHandler> table, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  for (const MessageHandler& entry : table) {
    if (entry.message == msg) return entry.handle(hwnd, wParam, lParam);
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace ombrix::ui::detail
