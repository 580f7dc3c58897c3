// The desktop's clipboard and primary selection behind the core's boards (platform/ui/clipboard.h).
//
// Putting text makes this program the board's owner; FLTK then hands the text to whoever asks,
// whenever the view waits for events. Getting text asks the board's owner through FLTK and waits
// for its answer, running FLTK's loop meanwhile (so a board this program owns answers at once); an
// owner that does not answer within the time-out reads as an empty board.
//
// Lifetime: owned by the FLTK view, and outlives every wait it starts. View thread only; takes
// FLTK's lock, which is recursive, so it may be called while the view pumps.
#pragma once

#include <chrono>
#include <memory>

#include "platform/ui/clipboard.h"

namespace ombrix::ui::fltk {

class XClipboard final : public IClipboard {
 public:
  explicit XClipboard(std::chrono::milliseconds answerTimeout = std::chrono::milliseconds(1000));
  ~XClipboard() override;
  void Put(Board board, std::u16string_view text) override;
  std::u16string Get(Board board) override;

 private:
  class Receiver;
  std::chrono::milliseconds answerTimeout_;
  // FLTK keeps a pointer to the widget a request answers to until the answer comes, so one
  // receiver serves every request and lives as long as the view.
  std::unique_ptr<Receiver> receiver_;
};

}  // namespace ombrix::ui::fltk
