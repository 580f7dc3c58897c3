// The platform's display entry under the video renderer's display class, which every process's
// registry is seeded with: HKEY_CLASSES_ROOT\CLSID\{CDC2B6EC-87C0-489d-BE56-F522D8406C4B} holding
// "FriendlyName" (REG_SZ), the display's name. Plain data.
#pragma once

#include "platform/win/types.h"

inline constexpr WCHAR RENDERER_DISPLAY_KEY[] = u"CLSID\\{CDC2B6EC-87C0-489d-BE56-F522D8406C4B}";  // under HKEY_CLASSES_ROOT
inline constexpr WCHAR RENDERER_DISPLAY_NAME_VALUE[] = u"FriendlyName";
inline constexpr WCHAR RENDERER_DISPLAY_NAME[] = u"Ombrix Display";
