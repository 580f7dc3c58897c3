// The application's resources as data: string table, icon, menu, accelerators and the dialog
// templates, registered with the windowing core for the program's instance.
//
// Call RegisterAppResources once before WinMain (tests call it for their own instance). Any thread.
#pragma once

#include "platform/ui/resources.h"

namespace ombrix::app {

ombrix::ui::ResourceSet AppResources();
void RegisterAppResources(HINSTANCE instance);

// The dialog templates 149-152 (dialog_templates.cpp).
std::vector<ombrix::ui::DialogResource> DialogTemplates();

}  // namespace ombrix::app
