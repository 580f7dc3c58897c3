// The ASF multiplexer and file writer as the object model creates it (CLSID_AsfMux).
#pragma once

#include "platform/win/guid.h"

namespace ombrix::media {

// Creates a multiplexer and queries it for riid into *ppv (a new reference). E_POINTER for a null
// ppv; E_OUTOFMEMORY; E_NOINTERFACE (then *ppv is null).
HRESULT CreateAsfMux(REFIID riid, void** ppv);

}  // namespace ombrix::media
