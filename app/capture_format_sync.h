// The two checks the main window runs after each graph it builds: find the current capture
// format in the capture capability list (the Capture Pin dialog opens with it selected) and
// report the current still format's size. Main window's thread only.
#pragma once

#include "platform/win/types.h"

// The Capture Pin dialog's current capture format: an index into the capture capabilities.
extern BYTE g_CaptureFormatIndex;

// Writes the capture format's size and sets g_CaptureFormatIndex to the first capability of the
// same size and frame time (unchanged when none matches or the format cannot be read). The
// status of the last framework call.
HRESULT SyncCaptureFormatIndex();
// Writes the still format's size. The framework's status.
HRESULT ReportStillFormat();
