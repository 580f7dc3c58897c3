// Object creation through the class registry: CoCreateInstance and CoGetClassObject.
//
// Both need the calling thread to have joined an apartment (CoInitializeEx); any thread.
#pragma once

#include "platform/com/class_factory.h"

// Creates an object of clsid and returns its riid interface in *ppv (a new reference).
// Results: E_POINTER (ppv null); otherwise *ppv is set to null first, then CO_E_NOTINITIALIZED
// (thread not initialised), CLASS_E_NOAGGREGATION (outer not null), REGDB_E_CLASSNOTREG (no
// in-process class under clsid, or clsctx without an in-process flag), else the factory's result.
HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD clsctx, REFIID riid, LPVOID* ppv);

// Returns the class object of clsid (normally IID_IClassFactory) in *ppv. Same errors as
// CoCreateInstance except aggregation; `server_info` must be null (E_INVALIDARG otherwise).
HRESULT CoGetClassObject(REFCLSID clsid, DWORD clsctx, LPVOID server_info, REFIID riid, LPVOID* ppv);
