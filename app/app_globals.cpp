#include "app/app_globals.h"

HINSTANCE g_hInstance = nullptr;
HWND g_hMainWindow = nullptr;
HWND g_hCommandBar = nullptr;
LONG g_CommandBarHeight = 0;
ComponentFlags g_ComponentFlags = 0;
BOOL g_GraphInitialized = FALSE;
DWORD g_NumofCaptureResolutions = 0;
DWORD g_NumofStillResolutions = 0;
WCHAR g_StillFilePattern[FILE_PATTERN_CHARS] = u"test%d.jpg";
WCHAR g_VideoFilePattern[FILE_PATTERN_CHARS] = u"test%d.asf";
