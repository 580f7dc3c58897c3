/*
 * Mirrors the core's status bar by asking it, through messages, for each part's rectangle, type
 * and text. Place and Sync both end in Refresh, which reads the parts afresh and replaces the
 * stored ones only when they differ. Drawing uses the stored parts alone, so a change in the core
 * shows only after the next Place or Sync.
 */
#include "platform/ui/fltk/status_bar_widget.h"

#include <FL/fl_draw.H>

#include <algorithm>

#include "platform/ui/fltk/dialog_font.h"
#include "platform/ui/fltk/view_context.h"
#include "platform/ui/status_bar.h"
#include "platform/win/wstring.h"

namespace ombrix::ui::fltk {
namespace {

constexpr int kTextInset = 4;  // pixels between a field's border and its text

Fl_Boxtype FieldBox(WORD type) {
  // Tested first, so a part with both bits set is drawn flat.
  if (type & SBT_NOBORDERS) return FL_FLAT_BOX;
  if (type & SBT_POPOUT) return FL_THIN_UP_BOX;
  return FL_THIN_DOWN_BOX;
}

std::u16string PartText(HWND bar, WPARAM part) {
  // The reply packs two values: the length in the low word, taken here, and the part's type in the
  // high word, which ReadParts takes.
  const auto length = LOWORD(static_cast<DWORD_PTR>(SendMessageW(bar, SB_GETTEXTLENGTHW, part, 0)));
  // One unit more than the length, for the terminating null that SB_GETTEXTW writes.
  std::u16string text(length + 1u, u'\0');
  const auto copied =
      LOWORD(static_cast<DWORD_PTR>(SendMessageW(bar, SB_GETTEXTW, part, reinterpret_cast<LPARAM>(text.data()))));
  text.resize(std::min<size_t>(copied, length));
  return text;
}

}  // namespace

bool StatusBarWidget::Part::operator==(const Part& other) const {
  return rect.left == other.rect.left && rect.top == other.rect.top && rect.right == other.rect.right &&
         rect.bottom == other.rect.bottom && type == other.type && text == other.text;
}

StatusBarWidget::StatusBarWidget(HWND hwnd) : Fl_Widget(0, 0, 1, 1), hwnd_(hwnd) {
  box(FL_FLAT_BOX);
  color(kDialogColor);
}

void StatusBarWidget::Place(const WindowSnapshot& state) {
  ChildWidget::Place(state);
  Refresh();
}

void StatusBarWidget::Sync(const WindowSnapshot&) { Refresh(); }

std::vector<StatusBarWidget::Part> StatusBarWidget::ReadParts() const {
  const auto count = static_cast<int>(SendMessageW(hwnd_, SB_GETPARTS, 0, 0));
  std::vector<Part> parts;
  for (int i = 0; i < count; ++i) {
    Part part{};
    // A part without a rectangle is left out, so an index into the result need not be the bar's
    // part number.
    if (!SendMessageW(hwnd_, SB_GETRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&part.rect))) continue;
    part.type = HIWORD(static_cast<DWORD_PTR>(SendMessageW(hwnd_, SB_GETTEXTLENGTHW, static_cast<WPARAM>(i), 0)));
    part.text = WideToUtf8(PartText(hwnd_, static_cast<WPARAM>(i)));
    parts.push_back(std::move(part));
  }
  return parts;
}

void StatusBarWidget::Refresh() {
  std::vector<Part> fresh = ReadParts();
  if (fresh == parts_) return;
  parts_ = std::move(fresh);
  redraw();
}

void StatusBarWidget::draw() {
  draw_box();
  const DialogFont font = DialogTextFont();
  // Set before the loop because fl_height and fl_descent, which place each text's baseline,
  // measure the current font.
  fl_font(font.face, font.size);
  for (const Part& part : parts_) {
    // Part rectangles are relative to the bar, while FLTK draws in window coordinates.
    const int px = x() + part.rect.left;
    const int py = y() + part.rect.top;
    const int pw = part.rect.right - part.rect.left;
    const int ph = part.rect.bottom - part.rect.top;
    if (pw <= 0 || ph <= 0) continue;
    fl_draw_box(FieldBox(part.type), px, py, pw, ph, kDialogColor);
    // A field narrower than both insets gets an empty clip, not a negative width. Empty fields are
    // skipped before this push, so each push meets its pop.
    fl_push_clip(px + kTextInset, py, std::max(0, pw - 2 * kTextInset), ph);
    fl_color(active_r() ? kTextColor : FL_INACTIVE_COLOR);
    // One line, as given: no '&' mnemonics and no '@' symbols in a status text.
    fl_draw(part.text.c_str(), static_cast<int>(part.text.size()), px + kTextInset,
            py + (ph + fl_height()) / 2 - fl_descent());
    fl_pop_clip();
  }
}

}  // namespace ombrix::ui::fltk
