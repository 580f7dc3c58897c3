// The shell's globals, shared by the main window, the recording commands and the dialogs.
//
// All are used on the main window's thread only. Zero or empty at load unless noted.
#pragma once

#include "capture/capture_framework.h"
#include "capture/component_flags.h"
#include "capture/file_patterns.h"
#include "platform/win/types.h"

extern HINSTANCE g_hInstance;
extern HWND g_hMainWindow;
extern HWND g_hCommandBar;
extern LONG g_CommandBarHeight;  // top of the video window
extern ComponentFlags g_ComponentFlags;
extern BOOL g_GraphInitialized;  // TRUE once Init has succeeded; never cleared
extern DWORD g_NumofCaptureResolutions;
extern DWORD g_NumofStillResolutions;
extern WCHAR g_StillFilePattern[FILE_PATTERN_CHARS];  // DEFAULT_STILL_FILE_PATTERN at load
extern WCHAR g_VideoFilePattern[FILE_PATTERN_CHARS];  // DEFAULT_VIDEO_FILE_PATTERN at load
