// MediaEventCallback: a function the recorder's worker thread calls for each media event it takes.
//
// Called on the worker thread with the recorder's lock released. The parameters are only borrowed
// for the call: the callback must not free them. An event that was recorded is already in the
// record, so a ClearEvents on another thread may free what its parameters point to while the
// callback runs: a callback uses them as values and does not dereference them. It may call back
// into the recorder, but never Start or Stop (those wait for the worker thread, which is busy
// calling it).
#pragma once

#include "platform/win/types.h"

using MediaEventCallback = void (*)(LONG lEventCode, LONG_PTR lParam1, LONG_PTR lParam2, void* pUserData);
