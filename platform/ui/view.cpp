// Choosing the view of this process from OMBRIX_DISPLAY and the installed display view.
#include "platform/ui/view.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/kernel/settings.h"
#include "platform/ui/core_hooks.h"
#include "platform/ui/display_lines.h"
#include "platform/ui/headless_view.h"
#include "platform/ui/view_notices.h"

namespace ombrix::ui {
namespace {

struct ViewSlot {
  std::mutex mutex;
  std::unique_ptr<IWindowView> view;
};

ViewSlot& Slot() {
  static auto* slot = new ViewSlot;  // used from thread-exit handlers
  return *slot;
}

std::unique_ptr<IWindowView> Headless(std::string_view reason) {
  std::fputs(RunningHeadlessLine(reason).c_str(), stderr);
  return std::make_unique<HeadlessView>();
}

// A program that links the windowing core without a display view, as the core's own tests do.
std::unique_ptr<IWindowView> WithoutDisplayView(DisplayNeed need) {
  if (need == DisplayNeed::Required) {
    std::fputs("ombrix: OMBRIX_DISPLAY=x11 but this program has no display view\n", stderr);
    std::exit(1);
  }
  return Headless("this program has no display view");
}

std::unique_ptr<IWindowView> ChooseView() {
  using settings::DisplayMode;
  const DisplayMode mode = settings::Display();
  if (mode == DisplayMode::Headless) return Headless("");
  const char* display = std::getenv("DISPLAY");
  const DisplayNeed need = mode == DisplayMode::X11 ? DisplayNeed::Required : DisplayNeed::Optional;
  // No display named: nothing to try (with x11 required, the display view says so and exits).
  if (need == DisplayNeed::Optional && (display == nullptr || *display == '\0')) return Headless(CannotOpenDisplay(display));
  const DisplayViewFactory openDisplayView = detail::InstalledDisplayView();
  if (!openDisplayView) return WithoutDisplayView(need);
  if (auto view = openDisplayView(need)) return view;
  // Only `auto` gets here: with x11 required, a missing display has already ended the process.
  return Headless(CannotOpenDisplay(display));
}

}  // namespace

IWindowView& CurrentView() {
  ViewSlot& slot = Slot();
  std::lock_guard lock(slot.mutex);
  if (!slot.view) slot.view = ChooseView();
  return *slot.view;
}

void SetViewForTesting(std::unique_ptr<IWindowView> view) {
  {
    std::lock_guard lock(Slot().mutex);
    Slot().view = std::move(view);
  }
  detail::ResetViewThread();
}

}  // namespace ombrix::ui
