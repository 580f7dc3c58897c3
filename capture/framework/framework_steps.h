// Small helpers shared by the framework's behaviour files: object creation and interface queries
// under the framework's rule that a call which reports success but yields no object has failed,
// and failure messages written only when a step fails. Stateless; the calling thread.
#pragma once

#include "capture/debug_message.h"
#include "platform/com/activation.h"
#include "platform/com/com_ptr.h"

namespace ombrix::capture {

// E_FAIL for a success that gave no object; otherwise the call's own result.
inline HRESULT ObtainedResult(HRESULT hr, const void* object) { return SUCCEEDED(hr) && !object ? E_FAIL : hr; }

// Creates clsid in-process for iid into out (a new reference, or null).
template <class T>
HRESULT CreateObject(REFCLSID clsid, REFIID iid, ComPtr<T>& out) {
  const HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, out.PutVoid());
  return ObtainedResult(hr, out.Get());
}

// Queries source for iid into out (a new reference, or null).
template <class T, class U>
HRESULT QueryObject(const ComPtr<U>& source, REFIID iid, ComPtr<T>& out) {
  const HRESULT hr = source->QueryInterface(iid, out.PutVoid());
  return ObtainedResult(hr, out.Get());
}

// Writes message (a plain text, never read as a format) when hr is a failure; returns hr.
inline HRESULT ReportIfFailed(HRESULT hr, const WCHAR* message) {
  if (FAILED(hr)) DebugMessage(u"%s", message);
  return hr;
}

// Writes a plain text as one debug line (a '%' in it is printed as it is).
inline void DebugLine(const WCHAR* text) { DebugMessage(u"%s", text); }

}  // namespace ombrix::capture
