#include "app/recording_state.h"

BOOL g_VideoRecording = FALSE;
BOOL g_CapturePaused = FALSE;
LONG g_SamplesProcessed = 0;
LONG g_FramesDropped = 0;
HRESULT g_RecordingFailure = S_OK;
