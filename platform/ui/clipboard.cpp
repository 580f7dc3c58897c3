#include "platform/ui/clipboard.h"

#include "platform/ui/view.h"
#include "platform/ui/view_notices.h"

namespace ombrix::ui {

void LocalClipboard::Put(Board board, std::u16string_view text) {
  std::lock_guard lock(mutex_);
  boards_[static_cast<size_t>(board)] = text;
}

std::u16string LocalClipboard::Get(Board board) {
  std::lock_guard lock(mutex_);
  return boards_[static_cast<size_t>(board)];
}

IClipboard& CurrentClipboard() {
  static auto* local = new LocalClipboard;  // used from thread-exit handlers, as the view slot is
  if (!detail::IsViewThread()) return *local;
  IClipboard* viewBoards = CurrentView().Clipboard();
  return viewBoards ? *viewBoards : *local;
}

}  // namespace ombrix::ui
