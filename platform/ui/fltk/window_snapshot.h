// What the view reads of a window, through the ordinary window API only.
//
// View thread. Each call takes a fresh snapshot; nothing here keeps a reference to the window.
#pragma once

#include <string>

#include "platform/ui/ui.h"

namespace ombrix::ui::fltk {

struct WindowSnapshot {
  HWND hwnd = nullptr;
  std::u16string className;
  std::u16string text;
  DWORD style = 0;
  DWORD exStyle = 0;
  // Top-level windows: screen position. Children: position in the top-level window's client area,
  // which is where FLTK places widgets of every depth.
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool shown = false;  // its own WS_VISIBLE, whatever its ancestors are
  bool enabled = false;
};

// `origin` is the screen position of the top-level window (0,0 when reading the top-level itself).
WindowSnapshot ReadWindowSnapshot(HWND hwnd, POINT origin);
std::u16string ReadWindowText(HWND hwnd);
std::u16string ReadComboItem(HWND combo, int index);
std::u16string ReadMenuText(HMENU menu, int position);

// The registration of the window's class (its icon, its background brush); false when unknown.
bool ReadWindowClass(HWND hwnd, WNDCLASSW* out);

// A window without WS_CHILD; the top-level window a child belongs to.
bool IsTopLevel(HWND hwnd);
HWND TopLevelOf(HWND hwnd);

}  // namespace ombrix::ui::fltk
