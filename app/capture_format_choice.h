// The capture and still formats chosen in the Capture Pin dialog for the next graph, and how a
// stream's format is matched to a capability of another stream.
//
// Lifetime: the two media types are process-wide, replaced by each choice; SetFormat copies them,
// so the framework never depends on them. Main window's thread only.
#pragma once

#include "capture/media_type_helpers.h"
#include "capture/stream_type.h"

// The capture format chosen by the last OK or Apply, and the still format chosen with it (null
// when none was chosen, or no still capability had the capture size).
extern MediaTypePtr g_pCaptureMediaType;
extern MediaTypePtr g_pStillMediaType;

// Chooses target's media type from capability index of source: with target == source that very
// capability; otherwise the first capability of target (up to its count from the main window)
// with the same width and height, written as "Found Still Profile w,h" or "Found Video Profile
// w,h"; no match leaves target's type null. Target STREAM_CAPTURE sets g_pCaptureMediaType,
// STREAM_STILL g_pStillMediaType; other targets give E_INVALIDARG. When source's capability
// cannot be read, its failure is returned and the target's type is left as it was; otherwise the
// result of reading it.
HRESULT SelectMatchingFormat(StreamType target, DWORD index, StreamType source);
