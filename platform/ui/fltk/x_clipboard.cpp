#include "platform/ui/fltk/x_clipboard.h"

#include <FL/Fl.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Widget.H>

#include <string>

#include "platform/win/wstring.h"

namespace ombrix::ui::fltk {
namespace {

// FLTK numbers the boards: 1 the clipboard, 0 the primary selection.
int FltkBoard(Board board) { return board == Board::Clipboard ? 1 : 0; }

// Holds FLTK's lock for a scope; recursive, so nesting in a pump is fine.
class FltkLock {
 public:
  FltkLock() { Fl::lock(); }
  ~FltkLock() { Fl::unlock(); }
  FltkLock(const FltkLock&) = delete;
  FltkLock& operator=(const FltkLock&) = delete;
};

}  // namespace

// A widget in no window that FLTK hands pasted text to.
class XClipboard::Receiver : public Fl_Widget {
 public:
  Receiver() : Fl_Widget(0, 0, 0, 0) {}
  void draw() override {}
  int handle(int event) override {
    if (event != FL_PASTE) return 0;
    text_.assign(Fl::event_text() ? Fl::event_text() : "",
                 Fl::event_text() ? static_cast<size_t>(Fl::event_length()) : 0);
    answered_ = true;
    return 1;
  }
  void Expect() {
    text_.clear();
    answered_ = false;
  }
  bool Answered() const { return answered_; }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
  bool answered_ = false;
};

XClipboard::XClipboard(std::chrono::milliseconds answerTimeout) : answerTimeout_(answerTimeout) {
  // Made outside any group, so no window adopts (and later deletes) it.
  Fl_Group* current = Fl_Group::current();
  Fl_Group::current(nullptr);
  receiver_ = std::make_unique<Receiver>();
  Fl_Group::current(current);
}

XClipboard::~XClipboard() = default;

void XClipboard::Put(Board board, std::u16string_view text) {
  const std::string utf8 = WideToUtf8(text);
  FltkLock lock;
  Fl::copy(utf8.data(), static_cast<int>(utf8.size()), FltkBoard(board));
}

std::u16string XClipboard::Get(Board board) {
  FltkLock lock;
  // FLTK asks the owner on behalf of one of this program's windows; without one, nobody can ask.
  if (Fl::first_window() == nullptr) return {};
  receiver_->Expect();
  Fl::paste(*receiver_, FltkBoard(board), Fl::clipboard_plain_text);
  const auto deadline = std::chrono::steady_clock::now() + answerTimeout_;
  while (!receiver_->Answered()) {
    const auto left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return {};
    Fl::wait(left);
  }
  return Utf8ToWide(receiver_->Text());
}

}  // namespace ombrix::ui::fltk
