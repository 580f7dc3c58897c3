// Internal: the registered window classes, process-wide.
//
// A class is looked up by name (case-insensitive) or by its atom. Entries are shared so that a
// window keeps its class alive after UnregisterClassW. Any thread; one internal lock, never held
// while calling out.
// Lock order: platform/LOCKING.md ("window class registry").
#pragma once

#include <memory>
#include <string>

#include "platform/ui/window.h"

namespace ombrix::ui::detail {

struct WindowClass {
  ATOM atom = 0;
  std::u16string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int windowExtraBytes = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HBRUSH background = nullptr;
  bool builtIn = false;
};

// Registers the core's own classes (controls, dialogs, command bar) once.
void EnsureBuiltInClasses();
// Null name or not found: null. `name` may be an atom (MAKEINTRESOURCE form).
std::shared_ptr<const WindowClass> FindWindowClass(LPCWSTR name);
// 0 with ERROR_CLASS_ALREADY_EXISTS when the name is taken.
ATOM AddWindowClass(WindowClass cls);
bool RemoveWindowClass(LPCWSTR name);

bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b);

}  // namespace ombrix::ui::detail
