/*
 * Mirrors an edit control of the core in an FLTK input. Clicks and pastes are queued as gestures
 * in the shared context instead of changing the core during event dispatch. Sync goes the other
 * way: it reads style, text and caret from the core and overwrites what the widget shows.
 */
#include "platform/ui/fltk/edit_widget.h"

#include <FL/Fl.H>

#include <cstring>

#include "platform/ui/fltk/dialog_font.h"
#include "platform/ui/fltk/label_text.h"
#include "platform/ui/fltk/window_snapshot.h"
#include "platform/ui/input.h"
#include "platform/win/wstring.h"

namespace ombrix::ui::fltk {

EditWidget::EditWidget(HWND click, ViewContext& context) : Fl_Input(0, 0, 1, 1), click_(click), context_(context) {
  box(FL_DOWN_BOX);
  color(kFieldColor);
  textfont(DialogTextFont().face);
  textsize(DialogTextFont().size);
  textcolor(kTextColor);
  when(FL_WHEN_NEVER);
}

void EditWidget::Sync(const WindowSnapshot& state) {
  type((state.style & ES_MULTILINE) ? FL_MULTILINE_INPUT : FL_NORMAL_INPUT);
  readonly((state.style & ES_READONLY) ? 1 : 0);
  const bool framed = (state.style & WS_BORDER) != 0 || (state.exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)) != 0;
  box(framed ? FL_DOWN_BOX : FL_FLAT_BOX);
  // EM_GETSEL fills both out-parameters and also packs start and end into its result.
  constexpr DWORD kUnset = 0xFFFFFFFF;
  DWORD start = kUnset;
  DWORD end = kUnset;
  const LRESULT packed =
      SendMessageW(state.hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // The packed result holds the selection end in its upper 16 bits and serves when the
  // out-parameter was left unset: 0x00050002 gives caret 5.
  const long caret = end != kUnset ? static_cast<long>(end) : static_cast<long>((packed >> 16) & 0xFFFF);
  ShowText(state.text, caret);
}

void EditWidget::ShowText(const std::u16string& text, long caret) {
  const std::string utf8 = WideToUtf8(text);
  const char* current = value();
  // Setting the value moves FLTK's caret, so equal text is not set again and the caret is placed
  // afterwards.
  if (current == nullptr || std::strcmp(current, utf8.c_str()) != 0) value(utf8.c_str());
  const int offset = Utf8Offset(text, caret);
  // Position and mark go to the same offset, so a sync also collapses a selection dragged locally.
  if (position() != offset || mark() != offset) position(offset, offset);
}

int EditWidget::handle(int event) {
  switch (event) {
    case FL_PUSH: {
      // Copied out of the member because the gesture runs later, when this widget may no longer
      // exist.
      HWND target = click_;
      context_.gestures.Push([target] { input::Click(target); });
      return Fl_Input::handle(event);  // local caret and selection only
    }
    case FL_PASTE: {
      // Read-only fields and empty pastes still consume the event, so Fl_Input does not insert
      // anything itself.
      if (readonly() || Fl::event_length() <= 0) return 1;
      std::u16string text = Utf8ToWide(std::string_view(Fl::event_text(), static_cast<size_t>(Fl::event_length())));
      context_.gestures.Push([text] { input::TypeText(text); });
      return 1;
    }
    case FL_KEYBOARD:
    case FL_SHORTCUT:
    case FL_DND_ENTER:
    case FL_DND_DRAG:
    case FL_DND_RELEASE:
      return 0;  // keys go to the core through the view; drops would change the text behind its back
    default:
      return Fl_Input::handle(event);
  }
}

}  // namespace ombrix::ui::fltk
