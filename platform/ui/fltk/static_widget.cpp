#include "platform/ui/fltk/static_widget.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <string>

#include "platform/ui/fltk/dialog_font.h"
#include "platform/ui/fltk/label_text.h"
#include "platform/ui/fltk/stock_icon_painter.h"
#include "platform/ui/fltk/widget_label.h"
#include "platform/ui/fltk/window_snapshot.h"
#include "platform/ui/input.h"
#include "platform/ui/resources.h"

namespace ombrix::ui::fltk {
namespace {

constexpr DWORD kAlignMask = SS_CENTER | SS_RIGHT;

Fl_Align AlignFromStyle(DWORD style) {
  const Fl_Align base = FL_ALIGN_TOP | FL_ALIGN_INSIDE | FL_ALIGN_WRAP;
  switch (style & kAlignMask) {
    case SS_CENTER:
      return base;
    case SS_RIGHT:
      return base | FL_ALIGN_RIGHT;
    default:
      return base | FL_ALIGN_LEFT;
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
  if (icon_) {
    const IconResource* icon = IconData(reinterpret_cast<HICON>(SendMessageW(hwnd_, STM_GETICON, 0, 0)));
    const UINT iconId = icon ? icon->id : 0;
    if (iconId != iconId_) {
      iconId_ = iconId;
      redraw();
    }
    return;
  }
  align(AlignFromStyle(state.style));
  // Mnemonic '&' as in buttons, unless the static asks for its text as it is.
  if (state.style & SS_NOPREFIX) {
    clear_flag(SHORTCUT_LABEL);
  } else {
    set_flag(SHORTCUT_LABEL);
  }
  const std::string text = LabelFromText(state.text);
  // A label may spill past the control (below), where only the window's redraw clears it.
  const bool relabelled = label() == nullptr || text != label();
  SetLabel(*this, text);
  if (relabelled && window() != nullptr) window()->redraw();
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
    KeepOneLineLabelUnwrapped();
    draw_box();
    // The whole control, without FLTK's side margins: dialog layouts give the text all of it.
    draw_label(x(), y(), w(), h());
    return;
  }
  if (iconId_ == 0) return;  // no icon set yet
  PaintStockIcon(iconId_, x(), y(), std::max(8, std::min({w(), h(), 32})));
}

void StaticWidget::KeepOneLineLabelUnwrapped() {
  // A label laid out for one line keeps the dialog font's size and stays on its line: a text a
  // little wider than its control runs on into the space beside it rather than shrink or wrap.
  const DialogFont font = DialogTextFont();
  labelsize(font.size);
  fl_font(font.face, font.size);
  const bool oneLine = h() < 2 * fl_height();
  const bool tooWide = label() != nullptr && fl_width(label()) > w();
  const Fl_Align wrapped = align() | FL_ALIGN_WRAP;
  align(oneLine && tooWide ? wrapped & ~FL_ALIGN_WRAP : wrapped);
}

}  // namespace ombrix::ui::fltk
