#include "platform/ui/fltk/edit_widget.h"

#include <FL/Fl.H>

#include <cstring>
#include <string>

#include "platform/ui/fltk/dialog_font.h"
#include "platform/ui/fltk/label_text.h"
#include "platform/ui/fltk/window_snapshot.h"
#include "platform/ui/input.h"
#include "platform/win/wstring.h"

namespace ombrix::ui::fltk {
namespace {

// The desktop's usual highlight; FLTK draws the selected text in a colour that contrasts with it.
constexpr Fl_Color kSelectionColor = static_cast<Fl_Color>(0x3399FF00);

}  // namespace

EditWidget::EditWidget(HWND hwnd, ViewContext& context, EditRole role)
    : Fl_Input(0, 0, 1, 1), hwnd_(hwnd), context_(context), role_(role) {
  box(FL_DOWN_BOX);
  color(kFieldColor, kSelectionColor);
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
  // EM_GETSEL orders the ends; the caret tells which of them is the anchor.
  DWORD from = 0;
  DWORD to = 0;
  SendMessageW(state.hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  const auto caret = static_cast<long>(SendMessageW(state.hwnd, EM_GETCARETINDEX, 0, 0));
  const long anchor = caret == static_cast<long>(from) ? static_cast<long>(to) : static_cast<long>(from);
  Show(state.text, anchor, caret);
}

void EditWidget::ShowText(const std::u16string& text, long caret) { Show(text, caret, caret); }

void EditWidget::Show(const std::u16string& text, long anchor, long caret) {
  const std::string utf8 = WideToUtf8(text);
  const char* current = value();
  if (current == nullptr || std::strcmp(current, utf8.c_str()) != 0) value(utf8.c_str());
  shownCaret_ = Utf8Offset(text, caret);
  shownAnchor_ = Utf8Offset(text, anchor);
  if (position() != shownCaret_ || mark() != shownAnchor_) position(shownCaret_, shownAnchor_);
}

size_t EditWidget::PositionUnderPointer() {
  // FLTK's hit test moves its own caret (and on a repeated click selects a word): ask it for a
  // plain position, then put back what the core shows.
  const int clicks = Fl::event_clicks();
  Fl::event_clicks(0);
  const Fl_Boxtype b = box();
  Fl_Input_::handle_mouse(x() + Fl::box_dx(b), y() + Fl::box_dy(b), w() - Fl::box_dw(b), h() - Fl::box_dh(b), 0);
  const int offset = position();
  Fl::event_clicks(clicks);
  position(shownCaret_, shownAnchor_);
  return Utf16Position(std::string_view(value(), static_cast<size_t>(size())), offset);
}

void EditWidget::FollowPointer() {
  const size_t at = PositionUnderPointer();
  if (at == dragPosition_) return;
  dragPosition_ = at;
  HWND edit = hwnd_;
  context_.gestures.Push([edit, at] { input::DragInText(edit, at); });
}

int EditWidget::HandleEditPointer(int event) {
  HWND edit = hwnd_;
  switch (event) {
    case FL_PUSH: {
      const size_t at = PositionUnderPointer();
      dragPosition_ = at;
      if (Fl::event_button() == FL_MIDDLE_MOUSE) {
        context_.gestures.Push([edit, at] { input::MiddlePressInText(edit, at); });
      } else if (Fl::event_button() == FL_LEFT_MOUSE && Fl::event_clicks() > 0) {
        context_.gestures.Push([edit, at] { input::DoublePressInText(edit, at); });
      } else if (Fl::event_button() == FL_LEFT_MOUSE) {
        const UINT modifiers = Fl::event_shift() ? input::MOD_KEY_SHIFT : 0;
        context_.gestures.Push([edit, at, modifiers] { input::PressInText(edit, at, modifiers); });
      }
      return 1;
    }
    case FL_DRAG:
      FollowPointer();
      return 1;
    case FL_RELEASE:
      if (Fl::event_button() != FL_LEFT_MOUSE) return 1;
      FollowPointer();  // a quick hand's last move may come only with the release
      context_.gestures.Push([edit] { input::ReleaseInText(edit); });
      return 1;
    default:
      return 0;
  }
}

int EditWidget::HandleComboFieldPointer(int event) {
  if (event == FL_PUSH) {
    HWND combo = hwnd_;
    context_.gestures.Push([combo] { input::Click(combo); });
  }
  return Fl_Input::handle(event);  // local caret and selection only
}

int EditWidget::handle(int event) {
  switch (event) {
    case FL_PUSH:
    case FL_DRAG:
    case FL_RELEASE:
      return role_ == EditRole::Control ? HandleEditPointer(event) : HandleComboFieldPointer(event);
    case FL_FOCUS: {
      const int handled = Fl_Input::handle(event);
      if (role_ == EditRole::Control) position(shownCaret_, shownAnchor_);  // FLTK moves its caret on focus
      return handled;
    }
    case FL_PASTE: {
      // Only a combo field asks FLTK to paste (a middle press); an edit pastes through the core.
      if (role_ != EditRole::ComboField || readonly() || Fl::event_length() <= 0) return 1;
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
