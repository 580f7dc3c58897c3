/*
 * Fills two globals that together describe one fixed GSM 6.10 format: a wave format block and the
 * media type that points at it. Filling again writes the same values.
 */
#include "capture/framework/gsm_audio_format.h"

AM_MEDIA_TYPE g_GsmAudioMediaType = {};
GsmWaveFormat g_GsmWaveFormat = {};

namespace ombrix::capture {

void FillGsmAudioMediaType() {
  g_GsmWaveFormat.wfx.wFormatTag = WAVE_FORMAT_GSM610;
  g_GsmWaveFormat.wfx.nChannels = 1;
  g_GsmWaveFormat.wfx.nSamplesPerSec = 8000;
  // 8000 samples a second in blocks of 320 make 25 blocks, and 25 times 65 bytes is 1625.
  g_GsmWaveFormat.wfx.nAvgBytesPerSec = 1625;
  g_GsmWaveFormat.wfx.nBlockAlign = 65;
  g_GsmWaveFormat.wfx.wBitsPerSample = 0;
  g_GsmWaveFormat.wfx.cbSize = 2;  // the samples-per-block word that follows
  g_GsmWaveFormat.wSamplesPerBlock = 320;

  g_GsmAudioMediaType.majortype = MEDIATYPE_Audio;
  g_GsmAudioMediaType.subtype = GUID_NULL;
  g_GsmAudioMediaType.bFixedSizeSamples = TRUE;
  g_GsmAudioMediaType.bTemporalCompression = FALSE;
  g_GsmAudioMediaType.lSampleSize = 4096;
  g_GsmAudioMediaType.formattype = FORMAT_WaveFormatEx;
  g_GsmAudioMediaType.pUnk = nullptr;
  g_GsmAudioMediaType.cbFormat = sizeof(GsmWaveFormat);
  // Static storage, not COM-allocated, so this media type must not go to a routine that frees its
  // format block.
  g_GsmAudioMediaType.pbFormat = reinterpret_cast<BYTE*>(&g_GsmWaveFormat);
}

}  // namespace ombrix::capture
