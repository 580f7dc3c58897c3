// The main window keeps the live picture fitted to its client area: on every size change and after
// every graph it builds, the renderer's window covers the area between the command bar and the
// status bar, and the picture fills as much of it as its shape allows, centred, black around it.
// Main window's thread only.
#pragma once

#include "platform/win/types.h"

namespace ombrix::app {

// WM_SIZE of the main window: the bars are told first (they lay themselves out along the edges),
// then the picture is fitted to what they leave.
void OnMainWindowSize(HWND mainWindow, WPARAM sizeKind, LPARAM clientSize);

// Places the renderer's window and picture for the main window's current size. Nothing happens
// while no graph has a renderer connected.
void FitPictureToWindow(HWND mainWindow);

// Once per main window, after its first graph is built: the main window takes the size that shows its
// picture unscaled (at most kWidestFirstPicture wide), as video programs open; every later size is
// the user's.
inline constexpr int kWidestFirstPicture = 1280;
void SizeWindowToFirstPicture(HWND mainWindow);

}  // namespace ombrix::app
