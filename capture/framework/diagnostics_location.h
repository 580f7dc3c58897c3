// DiagnosticsLocation: the places where the diagnostics splice a grabber into the graph. The
// value is also the context the grabber hands back with each sample. Stateless data.
#pragma once

#include "platform/win/types.h"

enum DiagnosticsLocation : DWORD {
  DIAGNOSTICS_LOCATION_UNKNOWN = 0,  // never used by the framework's own calls
  DIAGNOSTICS_LOCATION_STILL = 1,
  DIAGNOSTICS_LOCATION_VIDEO_RENDERER = 2,
  DIAGNOSTICS_LOCATION_VIDEO_CAPTURE = 3,
  DIAGNOSTICS_LOCATION_VIDEO_MUXED = 4,
  DIAGNOSTICS_LOCATION_AUDIO_CAPTURE = 5,
  DIAGNOSTICS_LOCATION_AUDIO_MUXED = 6,
};

namespace ombrix::capture {

struct DiagnosticsLocationText {
  const WCHAR* filterName;  // the grabber's name in the graph
  const WCHAR* place;       // where it goes, for messages
};

// The texts of a location; a value outside the table gets those of the unknown location.
const DiagnosticsLocationText& TextOf(DiagnosticsLocation location);

}  // namespace ombrix::capture
