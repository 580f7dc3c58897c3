#include "app/graph_startup.h"

#include "app/app_globals.h"

namespace ombrix::app {

RECT VideoWindowRect() { return RECT{0, g_CommandBarHeight, 0, 0}; }

void RunGraphStartupSequence() {
  [[maybe_unused]] const RECT videoRect = VideoWindowRect();
  // Init(g_hMainWindow, videoRect, g_ComponentFlags) and g_GraphInitialized arrive with graph rendering.
  // RunGraph, the capability counts, the capture-format sync and the file-name setters follow it.
}

}  // namespace ombrix::app
