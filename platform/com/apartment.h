// Apartments: CoInitializeEx, CoInitialize and CoUninitialize, counted per thread.
//
// The first successful call on a thread returns S_OK, later ones on that thread S_FALSE; each
// success needs one CoUninitialize. A call asking for the other threading model than the one the
// thread holds returns RPC_E_CHANGED_MODE and is not counted. Apartments are bookkeeping only:
// no marshalling, calls are direct whatever the model.
#pragma once

#include "platform/win/types.h"

constexpr DWORD COINIT_MULTITHREADED = 0x0;
constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;
constexpr DWORD COINIT_DISABLE_OLE1DDE = 0x4;
constexpr DWORD COINIT_SPEED_OVER_MEMORY = 0x8;

// reserved must be null (E_INVALIDARG otherwise). Flags other than the threading model are ignored.
HRESULT CoInitializeEx(LPVOID reserved, DWORD coinit);
// CoInitializeEx(reserved, COINIT_APARTMENTTHREADED).
HRESULT CoInitialize(LPVOID reserved);
// Undoes one successful initialisation of the calling thread; does nothing on a thread that has none.
void CoUninitialize();

namespace ombrix::com::testing {
// How many successful initialisations the calling thread holds (0 when none).
int InitCount();
}  // namespace ombrix::com::testing
