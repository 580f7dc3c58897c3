// The per-thread last-error code of the Win32-style functions.
#pragma once

#include "platform/win/types.h"

DWORD GetLastError();
void SetLastError(DWORD error);
