// Choosing the view of this process from OMBRIX_DISPLAY and the installed display view.
#include "platform/ui/view.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "platform/kernel/settings.h"
#include "platform/ui/core_hooks.h"
#include "platform/ui/display_lines.h"
#include "platform/ui/headless_view.h"
#include "platform/ui/view_notices.h"

namespace ombrix::ui {
namespace {

// The view is chosen once under the mutex; afterwards it is read through `current` alone, so a
// thread holding the display's own lock (a modal loop) never waits on the slot's mutex.
struct ViewSlot {
  std::mutex mutex;
  std::unique_ptr<IWindowView> view;
  std::atomic<IWindowView*> current{nullptr};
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
  if (IWindowView* view = slot.current.load(std::memory_order_acquire)) return *view;
  std::lock_guard lock(slot.mutex);
  if (!slot.view) {
    slot.view = ChooseView();
    slot.current.store(slot.view.get(), std::memory_order_release);
  }
  return *slot.view;
}

void SetViewForTesting(std::unique_ptr<IWindowView> view) {
  std::unique_ptr<IWindowView> replaced;  // ends after no reader can find it
  {
    std::lock_guard lock(Slot().mutex);
    replaced = std::exchange(Slot().view, std::move(view));
    Slot().current.store(Slot().view.get(), std::memory_order_release);
  }
  replaced.reset();
  detail::ResetViewThread();
}

}  // namespace ombrix::ui
