// The status bar: each part a sunken field (flat for SBT_NOBORDERS, raised for SBT_POPOUT) at the
// rectangle the core gives it (SB_GETRECT), its text on one line at the dialog font, cut at the
// field's end. Draws only; the bar takes no input.
#pragma once

#include <FL/Fl_Widget.H>

#include <string>
#include <vector>

#include "platform/ui/fltk/child_widget.h"
#include "platform/win/types.h"

namespace ombrix::ui::fltk {

class StatusBarWidget : public Fl_Widget, public ChildWidget {
 public:
  explicit StatusBarWidget(HWND hwnd);
  Fl_Widget* AsWidget() override { return this; }
  void Place(const WindowSnapshot& state) override;
  void Sync(const WindowSnapshot& state) override;
  void draw() override;

 private:
  struct Part {
    RECT rect;
    WORD type;
    std::string text;
    bool operator==(const Part& other) const;
  };

  // The parts as the core has them now; the rectangles follow the bar's width.
  std::vector<Part> ReadParts() const;
  void Refresh();

  HWND hwnd_;
  std::vector<Part> parts_;
};

}  // namespace ombrix::ui::fltk
