/*
 * Builds the program's resources in memory and registers them for an instance handle. AppResources
 * gathers the strings, icon, menu and accelerators made here, together with the dialog templates,
 * into one set. The menu and accelerator entries carry the command identifiers that the main
 * window receives in WM_COMMAND.
 */
#include "app/resources/app_resources.h"

#include "app/resources/resource_ids.h"

namespace ombrix::app {
namespace {

using ombrix::ui::MenuItemResource;

MenuItemResource Item(const char16_t* text, WORD command) { return {text, command, 0, {}}; }
// A popup has command 0 because it only opens its child items, which carry the commands.
MenuItemResource Popup(const char16_t* text, std::vector<MenuItemResource> items) {
  return {text, 0, 0, std::move(items)};
}

ombrix::ui::MenuResource MainMenu() {
  return {IDR_MAIN_MENU,
          {
              Popup(u"&File", {Item(u"E&xit", IDM_EXIT)}),
              Popup(u"Options",
                    {Item(u"Video Capture Pin", IDM_VIDEO_CAPTURE_PIN), Item(u"Video Property", IDM_VIDEO_PROPERTY),
                     Item(u"Camera Property", IDM_CAMERA_PROPERTY)}),
              Popup(u"Capture",
                    {Item(u"Still Capture", IDM_STILL_CAPTURE), Item(u"Start Capture", IDM_START_CAPTURE),
                     Item(u"Pause/Resume", IDM_PAUSE_RESUME), Item(u"Stop Capture", IDM_STOP_CAPTURE),
                     Item(u"Actual Frame Rate", IDM_ACTUAL_FRAME_RATE)}),
          }};
}

ombrix::ui::AcceleratorResource Accelerators() {
  // With FVIRTKEY the letters are virtual-key codes, so Caps Lock makes no difference; FCONTROL
  // requires Ctrl.
  return {IDR_ACCELERATORS,
          {
              {FVIRTKEY | FNOINVERT | FCONTROL, 'A', IDM_CTRL_A},
              {FVIRTKEY | FNOINVERT | FCONTROL, 'Q', IDM_CTRL_Q},
          }};
}

// A 32x32 pictogram of a camera: a dark body with a lens on a transparent ground.
ombrix::ui::IconResource AppIcon() {
  constexpr int kSize = 32;
  ombrix::ui::IconResource icon{IDI_APP_ICON, kSize, kSize, std::vector<std::uint32_t>(kSize * kSize, 0)};
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const bool body = x >= 3 && x < 29 && y >= 9 && y < 27;
      const bool viewfinder = x >= 9 && x < 17 && y >= 5 && y < 9;
      const int dx = x - 16;
      const int dy = y - 18;
      // Squared distance from the lens centre at (16, 18), which avoids a square root: 49 stands
      // for a radius of 7. The point (21, 18) gives 25, so it falls in the pale ring outside the
      // blue centre.
      const int r2 = dx * dx + dy * dy;
      std::uint32_t pixel = 0;
      // Later tests overwrite earlier ones, painting body, ring and centre from back to front. A
      // pixel that passes none keeps alpha 0 and stays transparent.
      if (body || viewfinder) pixel = 0xFF303A48;
      if (r2 <= 49) pixel = 0xFFB8C8D8;
      if (r2 <= 20) pixel = 0xFF1A4F8A;
      icon.argb[y * kSize + x] = pixel;
    }
  }
  return icon;
}

}  // namespace

ombrix::ui::ResourceSet AppResources() {
  ombrix::ui::ResourceSet set;
  set.language = kDefaultLanguage;
  set.strings = {{IDS_APP_TITLE, u"Ombrix"}, {IDS_APP_CLASS, u"OMBRIX"}};
  set.icons = {AppIcon()};
  set.menus = {MainMenu()};
  set.accelerators = {Accelerators()};
  set.dialogs = DialogTemplates();
  return set;
}

void RegisterAppResources(HINSTANCE instance) { ombrix::ui::RegisterResources(instance, AppResources()); }

}  // namespace ombrix::app
