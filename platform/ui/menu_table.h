// Internal: the menus behind HMENU handles, process-wide under one lock (never held while calling
// out). Popups belong to the menu they hang in and are destroyed with it.
#pragma once

#include <optional>
#include <string>

#include "platform/ui/menu.h"
#include "platform/ui/resources.h"

namespace ombrix::ui::detail {

// Builds a menu bar from a resource; the caller owns it.
HMENU MenuFromResource(const std::vector<MenuItemResource>& items);
// True when an enabled item with this command exists (in an enabled popup chain).
bool HasEnabledCommand(HMENU menu, UINT commandId);

}  // namespace ombrix::ui::detail
