#include "platform/ui/fltk/static_widget.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>

#include "platform/ui/fltk/dialog_font.h"
#include "platform/ui/fltk/label_text.h"
#include "platform/ui/fltk/widget_label.h"
#include "platform/ui/fltk/window_snapshot.h"
#include "platform/ui/input.h"

namespace ombrix::ui::fltk {
namespace {

constexpr DWORD kAlignMask = SS_CENTER | SS_RIGHT;

Fl_Align AlignFromStyle(DWORD style) {
  const Fl_Align base = FL_ALIGN_TOP | FL_ALIGN_INSIDE | FL_ALIGN_WRAP;
  switch (style & kAlignMask) {
    case SS_CENTER: return base;
    case SS_RIGHT: return base | FL_ALIGN_RIGHT;
    default: return base | FL_ALIGN_LEFT;
  }
}

}  // namespace

StaticWidget::StaticWidget(HWND hwnd, ViewContext& context, bool icon)
    : Fl_Box(0, 0, 1, 1), hwnd_(hwnd), context_(context), icon_(icon) {
  box(FL_NO_BOX);
  labelfont(DialogTextFont().face);
  labelsize(DialogTextFont().size);
  labelcolor(kTextColor);
}

void StaticWidget::Sync(const WindowSnapshot& state) {
  notify_ = (state.style & SS_NOTIFY) != 0;
  if (icon_) return;
  align(AlignFromStyle(state.style));
  // Mnemonic '&' as in buttons, unless the static asks for its text as it is.
  if (state.style & SS_NOPREFIX) {
    clear_flag(SHORTCUT_LABEL);
  } else {
    set_flag(SHORTCUT_LABEL);
  }
  SetLabel(*this, LabelFromText(state.text));
}

int StaticWidget::handle(int event) {
  if (!notify_) return Fl_Box::handle(event);
  if (event == FL_PUSH) return 1;
  if (event == FL_RELEASE && Fl::event_inside(this)) {
    HWND hwnd = hwnd_;
    context_.gestures.Push([hwnd] { input::Click(hwnd); });
    return 1;
  }
  return Fl_Box::handle(event);
}

void StaticWidget::draw() {
  if (!icon_) {
    FitOneLineLabel();
    draw_box();
    // The whole control, without FLTK's side margins: dialog layouts give the text all of it.
    draw_label(x(), y(), w(), h());
    return;
  }
  // A round blue information mark in the icon's square.
  const int size = std::max(8, std::min({w(), h(), 32}));
  fl_color(fl_rgb_color(0x1E, 0x64, 0xC8));
  fl_pie(x(), y(), size, size, 0, 360);
  fl_color(FL_WHITE);
  fl_font(FL_HELVETICA_BOLD, size * 3 / 4);
  fl_draw("i", x(), y(), size, size, FL_ALIGN_CENTER, nullptr, 0);
}

void StaticWidget::FitOneLineLabel() {
  // A label laid out for one line is drawn a little smaller rather than wrapped or cut.
  const DialogFont font = DialogTextFont();
  fl_font(font.face, font.size);
  const bool oneLine = h() < 2 * fl_height();
  labelsize(oneLine && label() != nullptr ? FittedSize(label(), w(), font) : font.size);
}

}  // namespace ombrix::ui::fltk
