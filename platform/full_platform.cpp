// The start-up code of the whole platform: installs the FLTK display view and the cross-process
// endpoint into the windowing core before main runs. Every program linking the `platform` target
// gets it; a program or test linking only some of the platform's libraries runs without them.
#include "platform/remote/endpoint.h"
#include "platform/ui/core_hooks.h"
#include "platform/ui/fltk/fltk_view.h"

namespace {

// Runs during static initialisation. The core's hook slots are constant-initialised, so the order
// against other files' initialisers does not matter.
struct PlatformInstaller {
  PlatformInstaller() {
    ombrix::ui::InstallDisplayView(&ombrix::ui::fltk::CreateFltkView);
    ombrix::ui::InstallFirstTopLevelWindowObserver(&ombrix::remote::StartEndpoint);
  }
} g_installer;

}  // namespace
