// Internal: the model a built-in control keeps in its window (check state, items, range...).
//
// Owned by the window's entry in the window table and read or written only under the table's
// lock (see window_table.h). Each control's source file defines its own derived state.
#pragma once

namespace ombrix::ui::detail {

class ControlState {
 public:
  virtual ~ControlState() = default;
};

}  // namespace ombrix::ui::detail
