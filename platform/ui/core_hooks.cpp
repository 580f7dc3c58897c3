#include "platform/ui/core_hooks.h"

#include <atomic>

namespace ombrix::ui {
namespace {

// Constant-initialised, so hooks installed by other files' static initialisers are never lost to
// initialisation order.
constinit std::atomic<DisplayViewFactory> g_displayView{nullptr};
constinit std::atomic<FirstTopLevelWindowObserver> g_firstTopLevelObserver{nullptr};

}  // namespace

void InstallDisplayView(DisplayViewFactory factory) { g_displayView.store(factory); }

void InstallFirstTopLevelWindowObserver(FirstTopLevelWindowObserver observer) {
  g_firstTopLevelObserver.store(observer);
}

namespace detail {

DisplayViewFactory InstalledDisplayView() { return g_displayView.load(); }

void NoticeFirstTopLevelWindow() {
  if (FirstTopLevelWindowObserver observer = g_firstTopLevelObserver.load()) observer();
}

}  // namespace detail
}  // namespace ombrix::ui
