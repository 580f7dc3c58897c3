#include "app/app_globals.h"

#include "platform/win/wstring.h"

HINSTANCE g_hInstance = nullptr;
HWND g_hMainWindow = nullptr;
HWND g_hCommandBar = nullptr;
LONG g_CommandBarHeight = 0;
ComponentFlags g_ComponentFlags = 0;
BOOL g_GraphInitialized = FALSE;
DWORD g_NumofCaptureResolutions = 0;
DWORD g_NumofStillResolutions = 0;
WCHAR g_StillFilePattern[FILE_PATTERN_CHARS];
WCHAR g_VideoFilePattern[FILE_PATTERN_CHARS];

namespace {

// The patterns hold the defaults from load on; no other global's initialisation reads them.
[[maybe_unused]] const bool g_patternsAtDefault = [] {
  WcsCopy(g_StillFilePattern, FILE_PATTERN_CHARS, DEFAULT_STILL_FILE_PATTERN);
  WcsCopy(g_VideoFilePattern, FILE_PATTERN_CHARS, DEFAULT_VIDEO_FILE_PATTERN);
  return true;
}();

}  // namespace
