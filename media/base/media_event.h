// IMediaEvent: the graph's queue of media events, read by the application.
//
// Event parameters are pointer-sized: some carry a pin or a file name that stays alive until
// FreeEventParams is called for that event (once per event taken). The sender provides them: a
// reference of its own on the pin of EC_STREAM_CONTROL_STARTED/STOPPED, and for
// EC_CAP_FILE_COMPLETED a terminated wide string allocated with CoTaskMemAlloc (or null), which
// FreeEventParams frees with CoTaskMemFree. Events never taken are freed when the graph goes.
#pragma once

#include "platform/com/unknown.h"

inline constexpr IID IID_IMediaEvent = MakeGuid("{56A868B6-0AD4-11CE-B03A-0020AF0BA770}");

struct IMediaEvent : IUnknown {
  // An event handle that is signalled while events are queued.
  virtual HRESULT GetEventHandle(LONG_PTR* hEvent) = 0;
  // Takes the next event, waiting up to msTimeout ms (INFINITE allowed); E_ABORT on time-out.
  virtual HRESULT GetEvent(LONG* lEventCode, LONG_PTR* lParam1, LONG_PTR* lParam2, LONG msTimeout) = 0;
  virtual HRESULT WaitForCompletion(LONG msTimeout, LONG* pEvCode) = 0;
  virtual HRESULT CancelDefaultHandling(LONG lEvCode) = 0;
  virtual HRESULT RestoreDefaultHandling(LONG lEvCode) = 0;
  // Releases what the event's parameters own; safe for every event code.
  virtual HRESULT FreeEventParams(LONG lEvCode, LONG_PTR lParam1, LONG_PTR lParam2) = 0;
};
