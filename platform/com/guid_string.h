// Text forms of GUIDs: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", braces and upper-case hex.
#pragma once

#include "platform/com/bstr.h"
#include "platform/win/guid.h"

// Writes the 38 characters and a terminator into buf; returns 39, or 0 (nothing written) when
// buf is null or cchMax < 39.
int StringFromGUID2(REFGUID guid, LPOLESTR buf, int cchMax);
// Parses the braced form (either case of hex digits) into *clsid. E_INVALIDARG for null
// arguments; CO_E_CLASSSTRING (*clsid untouched) for any other text.
HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid);
// The same for an interface identifier; E_INVALIDARG for bad text.
HRESULT IIDFromString(LPCOLESTR text, IID* iid);
