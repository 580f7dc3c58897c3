// FilterGraph: IMediaEvent, IMediaEventSink and IMediaSeeking.
#include "media/graph/event_params.h"
#include "media/graph/filter_graph.h"

namespace ombrix::media {

// There is no event handle to wait on; a reader blocks in GetEvent instead, which takes its own
// time-out.
HRESULT FilterGraph::GetEventHandle(LONG_PTR*) { return E_NOTIMPL; }

// Takes the oldest queued event. On success the caller owns whatever the two parameters own and
// must hand them back to FreeEventParams; after a time-out the result is E_ABORT and the outputs
// are untouched.
HRESULT FilterGraph::GetEvent(LONG* lEventCode, LONG_PTR* lParam1, LONG_PTR* lParam2, LONG msTimeout) {
  // Checked before Take, because an event already removed from the queue could no longer be
  // delivered or freed if an output were missing.
  if (!lEventCode || !lParam1 || !lParam2) return E_POINTER;
  MediaEvent event{};
  HRESULT hr = events_.Take(msTimeout, &event);
  if (FAILED(hr)) return hr;
  *lEventCode = event.code;
  *lParam1 = event.param1;
  *lParam2 = event.param2;
  return S_OK;
}

HRESULT FilterGraph::WaitForCompletion(LONG, LONG*) { return E_NOTIMPL; }

// Nothing is handled by default, so there is nothing to cancel or restore.
HRESULT FilterGraph::CancelDefaultHandling(LONG) { return S_OK; }
HRESULT FilterGraph::RestoreDefaultHandling(LONG) { return S_OK; }

// Second half of the GetEvent contract: must get the code and both parameters as GetEvent returned
// them, once per event, since the code decides how the parameters are released.
HRESULT FilterGraph::FreeEventParams(LONG lEvCode, LONG_PTR lParam1, LONG_PTR lParam2) {
  ReleaseEventParams(lEvCode, lParam1, lParam2);
  return S_OK;
}

// Ownership of the parameters passes to the queue even on failure: Push frees them before it
// returns E_OUTOFMEMORY, so the sender must not free them again.
HRESULT FilterGraph::Notify(LONG eventCode, LONG_PTR param1, LONG_PTR param2) {
  return events_.Push({eventCode, param1, param2});
}

HRESULT FilterGraph::GetCurrentPosition(LONGLONG* current) {
  if (!current) return E_POINTER;
  // The clock is read before dataMutex_ is taken, so no call into the clock object happens under
  // the lock.
  REFERENCE_TIME now = ClockTime();
  std::lock_guard lock(dataMutex_);
  *current = timeline_.Position(now);
  return S_OK;
}

HRESULT FilterGraph::GetCapabilities(DWORD*) { return E_NOTIMPL; }
HRESULT FilterGraph::CheckCapabilities(DWORD*) { return E_NOTIMPL; }
HRESULT FilterGraph::IsFormatSupported(const GUID*) { return E_NOTIMPL; }
HRESULT FilterGraph::QueryPreferredFormat(GUID*) { return E_NOTIMPL; }
HRESULT FilterGraph::GetTimeFormat(GUID*) { return E_NOTIMPL; }
HRESULT FilterGraph::IsUsingTimeFormat(const GUID*) { return E_NOTIMPL; }
HRESULT FilterGraph::SetTimeFormat(const GUID*) { return E_NOTIMPL; }
HRESULT FilterGraph::GetDuration(LONGLONG*) { return E_NOTIMPL; }
HRESULT FilterGraph::GetStopPosition(LONGLONG*) { return E_NOTIMPL; }
HRESULT FilterGraph::ConvertTimeFormat(LONGLONG*, const GUID*, LONGLONG, const GUID*) { return E_NOTIMPL; }
HRESULT FilterGraph::SetPositions(LONGLONG*, DWORD, LONGLONG*, DWORD) { return E_NOTIMPL; }
HRESULT FilterGraph::GetPositions(LONGLONG*, LONGLONG*) { return E_NOTIMPL; }
HRESULT FilterGraph::GetAvailable(LONGLONG*, LONGLONG*) { return E_NOTIMPL; }
HRESULT FilterGraph::SetRate(double) { return E_NOTIMPL; }
HRESULT FilterGraph::GetRate(double*) { return E_NOTIMPL; }
HRESULT FilterGraph::GetPreroll(LONGLONG*) { return E_NOTIMPL; }

}  // namespace ombrix::media
