// g_GsmAudioMediaType: GSM 6.10 audio at 8 kHz mono with its format block, which the framework
// offers the audio capture pin only when told to.
//
// Lifetime: process-wide globals, zero at load; CCaptureFramework's constructor fills them and
// nothing changes them afterwards. The media type's format pointer points at g_GsmWaveFormat.
// Main thread only.
#pragma once

#include "media/base/media_types.h"

#pragma pack(push, 1)
struct GsmWaveFormat {
  WAVEFORMATEX wfx;
  WORD wSamplesPerBlock;
};
#pragma pack(pop)
static_assert(sizeof(GsmWaveFormat) == 20);

extern AM_MEDIA_TYPE g_GsmAudioMediaType;
extern GsmWaveFormat g_GsmWaveFormat;

namespace ombrix::capture {

void FillGsmAudioMediaType();

}  // namespace ombrix::capture
