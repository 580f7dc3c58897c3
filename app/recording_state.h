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
