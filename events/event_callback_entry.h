// EventCallbackEntry: one registered callback with the recorder's own copy of its rules.
//
// Owned by CMediaEventRecorder from RegisterCallback until its next Start or Stop; read by the
// worker thread and changed only under the recorder's lock.
#pragma once

#include <memory>

#include "events/event_match_rule.h"
#include "events/media_event_callback.h"

struct EventCallbackEntry {
  void* pUserData = nullptr;                  // handed back on every call
  MediaEventCallback pfnCallback = nullptr;
  std::unique_ptr<EventMatchRule[]> pRules;   // null: called once for every event
  DWORD nRules = 0;
};
