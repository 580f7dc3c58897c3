// IMediaEventSink: how a filter hands an event to its graph, which queues it for IMediaEvent.
// The graph takes ownership of what the parameters own (see event_codes.h) from the moment Notify
// is called, whatever it returns.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

inline constexpr IID IID_IMediaEventSink = MakeGuid("{56A868A2-0AD4-11CE-B03A-0020AF0BA770}");

struct IMediaEventSink : IUnknown {
  virtual HRESULT Notify(LONG eventCode, LONG_PTR param1, LONG_PTR param2) = 0;

 protected:
  ~IMediaEventSink() = default;
};
