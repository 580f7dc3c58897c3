// What the widgets of the FLTK view share: the gesture queue they feed and the frames they draw,
// plus the look every widget takes. Owned by the view; view thread only.
#pragma once

#include <FL/Enumerations.H>

#include <memory>
#include <unordered_map>

#include "platform/ui/fltk/gesture_queue.h"
#include "platform/ui/view.h"

namespace ombrix::ui::fltk {

// The frame each window shows now, newest first come.
using FrameBoard = std::unordered_map<HWND, std::shared_ptr<const Frame>>;

struct ViewContext {
  GestureQueue gestures;
  FrameBoard frames;
  // How many menus run their own loop now (a combo box's list, a command bar popup). Meanwhile the
  // view serves messages sent to this thread from its wake-up, and rebuilds no widget, so the one
  // that runs the menu stays as it is until the menu closes.
  int menuLoops = 0;

  const Frame* FrameOf(HWND hwnd) const {
    auto it = frames.find(hwnd);
    return it == frames.end() ? nullptr : it->second.get();
  }
};

// Marks a menu's own loop for as long as it lives: put one around every pulldown.
class MenuLoopScope {
 public:
  explicit MenuLoopScope(ViewContext& context) : context_(context) { ++context_.menuLoops; }
  ~MenuLoopScope() { --context_.menuLoops; }
  MenuLoopScope(const MenuLoopScope&) = delete;
  MenuLoopScope& operator=(const MenuLoopScope&) = delete;

 private:
  ViewContext& context_;
};

// Menus and the command bar; dialog controls take DialogTextFont() (dialog_font.h).
constexpr Fl_Font kUiFont = FL_HELVETICA;
constexpr Fl_Fontsize kUiFontSize = 12;
// Plain light desktop colours.
constexpr Fl_Color kDialogColor = static_cast<Fl_Color>(0xF0F0F000);
constexpr Fl_Color kFieldColor = FL_WHITE;
constexpr Fl_Color kTextColor = FL_BLACK;
// The height a closed combo box takes, whatever height includes its dropped list.
constexpr int kClosedComboHeight = 22;

}  // namespace ombrix::ui::fltk
