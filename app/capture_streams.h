// Stopping the capture streams of the running graph at its current position, confirmed by the
// streams' stop events, for "Pause/Resume" and "Stop Capture".
//
// Main window's thread only; the framework's event recorder collects the events meanwhile on its
// own thread. The streams are chosen from g_ComponentFlags.
#pragma once

#include "platform/win/types.h"

namespace ombrix::app {

// The cookies of the recording commands' requests that stop the capture streams: the stop cookie
// comes back in the stream's stream-control-stopped event. The framework opens the streams for a
// recording with cookies of its own (1 to 4), so its events are never taken for these.
struct StopRequestCookies {
  WORD start;
  WORD stop;
};
constexpr StopRequestCookies kVideoStopRequestCookies{5, 6};
constexpr StopRequestCookies kAudioStopRequestCookies{7, 8};

// Freezes the preview, stops the video and audio capture streams at the current position, waits
// for their stops and lets the preview flow again. S_OK also when the graph or its builder is
// missing; the failure of the seeking query, the position read or a stream stop; the failure of
// letting the preview flow again; otherwise g_RecordingFailure when the file failed, else S_OK (a
// failed wait is written, not returned).
HRESULT StopCaptureStreams();

// Reads the recorder's events, counting g_SamplesProcessed and g_FramesDropped and noting a file
// write error in g_RecordingFailure, until the stop of every present stream is confirmed by its
// cookie (in any order; at least one event is read).
// S_OK; E_FAIL when a read finds nothing new within 60 s.
HRESULT WaitForStreamStops(BOOL videoPresent, WORD videoCookie, BOOL audioPresent, WORD audioCookie);

}  // namespace ombrix::app
