// The millisecond tick counter: 32 bits, wrapping after about 49.7 days, as code that compares
// tick differences with unsigned subtraction expects. Any thread.
#pragma once

#include "platform/win/types.h"

DWORD GetTickCount();

namespace ombrix::kernel::testing {

// Makes GetTickCount read `start` now and count on from it, so a test can begin just below the
// wrap. Process-wide; affects every thread.
void SetTickCountStart(DWORD start);

}  // namespace ombrix::kernel::testing
