// The text boards that edit controls copy to and paste from. There are two, as on an X desktop:
// the clipboard (cut, copy, paste) and the primary selection (the text a user last selected,
// pasted with the middle button).
//
// Without a display both are process-local. A display view may back them with the desktop's own
// boards (IWindowView::Clipboard), so text moves between this program and others.
//
// Threads: the process-local boards take any thread. CurrentClipboard() hands out the view's
// boards only on the view thread, which is where the edit controls that use them live; any other
// thread gets the process-local ones. Call without holding any lock of the platform: a view's
// board may wait for another program to answer.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

namespace ombrix::ui {

enum class Board { Clipboard, Primary };

class IClipboard {
 public:
  virtual ~IClipboard() = default;
  // Puts text on a board, replacing what it held.
  virtual void Put(Board board, std::u16string_view text) = 0;
  // The text a board holds; empty when it holds none (or its owner did not answer in time).
  virtual std::u16string Get(Board board) = 0;
};

class LocalClipboard final : public IClipboard {
 public:
  void Put(Board board, std::u16string_view text) override;
  std::u16string Get(Board board) override;

 private:
  std::mutex mutex_;
  std::u16string boards_[2];  // guarded by mutex_; indexed by Board
};

// The boards the edit controls of this thread use (see Threads above). Never null.
IClipboard& CurrentClipboard();

}  // namespace ombrix::ui
