// IAMStreamControl: starting and stopping one output pin's stream at stream times.
//
// Times are stream time (100-ns units since Run, paused time excluded). A sample with stream time
// t flows when start <= t < stop. StartAt: null = start now, &MAXLONGLONG = cancel the start.
// StopAt: null = stop now, &MAXLONGLONG = cancel the stop. Each request replaces the earlier one,
// in any graph state. EC_STREAM_CONTROL_STARTED / _STOPPED carry the pin and the cookie.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

inline constexpr IID IID_IAMStreamControl = MakeGuid("{36B73881-C2C8-11CF-8B46-00805F6CEF60}");

// AM_STREAM_INFO flags.
constexpr DWORD AM_STREAM_INFO_START_DEFINED = 0x1;
constexpr DWORD AM_STREAM_INFO_STOP_DEFINED = 0x2;
constexpr DWORD AM_STREAM_INFO_DISCARDING = 0x4;
constexpr DWORD AM_STREAM_INFO_STOP_SEND_EXTRA = 0x10;

struct AM_STREAM_INFO {
  REFERENCE_TIME tStart;
  REFERENCE_TIME tStop;
  DWORD dwStartCookie;
  DWORD dwStopCookie;
  DWORD dwFlags;
};

struct IAMStreamControl : IUnknown {
  virtual HRESULT StartAt(const REFERENCE_TIME* start, DWORD cookie) = 0;
  // sendExtra: deliver one more sample past the stop time.
  virtual HRESULT StopAt(const REFERENCE_TIME* stop, BOOL sendExtra, DWORD cookie) = 0;
  virtual HRESULT GetInfo(AM_STREAM_INFO* info) = 0;

 protected:
  ~IAMStreamControl() = default;
};
