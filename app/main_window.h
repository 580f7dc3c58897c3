// The main window: its procedure and what it does on creation, commands, painting and
// destruction. Main window's thread only.
#pragma once

#include "platform/win/types.h"

LRESULT CALLBACK WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
