// The shell's recording state: what the recording commands have started and the buffering events
// they read while stopping the capture streams.
//
// Main window's thread only. FALSE and zero at load.
#pragma once

#include "platform/win/types.h"

extern BOOL g_VideoRecording;  // "Start Capture" set it, "Stop Capture" has not cleared it yet
extern BOOL g_CapturePaused;   // "Pause/Resume" stopped the capture streams
extern LONG g_SamplesProcessed;  // sample-processed events read since "Start Capture"
extern LONG g_FramesDropped;     // buffer-full events read since "Start Capture"
// Why this recording's file failed (a start that could not create it, a file-write-error event
// read), S_OK while it is whole; zeroed by "Start Capture". Once set, g_SamplesProcessed counts
// no more, so it tells the frames that reached the file before the failure.
extern HRESULT g_RecordingFailure;
