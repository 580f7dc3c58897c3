// The executable: registers the shell's resources for the program's instance and runs WinMain.
#include "app/resources/app_resources.h"
#include "app/win_main.h"
#include "platform/ui/window.h"

namespace {
// The program's instance handle: any address unique to this image serves.
char g_instanceAnchor;
}  // namespace

int main() {
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(&g_instanceAnchor);
  ombrix::app::RegisterAppResources(instance);
  return WinMain(instance, nullptr, nullptr, SW_SHOWNORMAL);
}
