#include "app/capture_parameters_command.h"

#include "app/app_globals.h"
#include "app/capture_parameters_dialog.h"
#include "app/graph_startup.h"
#include "app/resources/resource_ids.h"
#include "platform/ui/dialog.h"
#include "platform/ui/resources.h"

namespace ombrix::app {

void OnCaptureParameters(HWND mainWindow) {
  DialogBoxParamW(g_hInstance, MAKEINTRESOURCE(IDD_CAPTURE_PARAMETERS), mainWindow, CaptureParametersDlgProc, 0);
  // Cleanup's result does not matter: the new graph is built in any case.
  if (g_GraphInitialized) g_CaptureFramework.Cleanup();
  RunGraphStartupSequence(mainWindow);
}

}  // namespace ombrix::app
