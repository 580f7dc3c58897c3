// MediaEventRecord: one media event kept in the recorder's record, exactly as GetEvent delivered it.
//
// Owned by CMediaEventRecorder, which frees the event's parameters (FreeEventParams) only when it
// discards the record, so a pin or file name in a parameter stays valid while the record exists.
// Records handed out by the recorder are valid until its next ClearEvents, Start or Stop; callers
// read them and never free them.
#pragma once

#include "platform/win/types.h"

struct MediaEventRecord {
  LONG lEventCode;
  LONG_PTR lParam1;  // pointer-sized: may carry a pin
  LONG_PTR lParam2;  // pointer-sized: may carry a file name
};
