// Events: manual-reset (stays set until ResetEvent, releases every waiter) and auto-reset (one
// waiter consumes the set state: SetEvent releases exactly one waiter).
//
// Created events are kernel objects (see handle.h); close them with CloseHandle. A named event is
// shared within the process: creating an existing name opens it (ERROR_ALREADY_EXISTS, and the
// reset mode and initial state given are ignored). Any thread may call these.
#pragma once

#include "platform/win/types.h"

// Null with the last error set on failure.
HANDLE CreateEventW(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState,
                    LPCWSTR name);
inline HANDLE CreateEvent(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState,
                          LPCWSTR name) {
  return CreateEventW(attributes, manualReset, initialState, name);
}

// All three return FALSE with ERROR_INVALID_HANDLE when the handle is not an event.
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
// Releases the threads waiting right now (all for manual-reset, one for auto-reset) and leaves the
// event reset. Waits on several objects with waitAll TRUE are not released by a pulse.
BOOL PulseEvent(HANDLE event);
