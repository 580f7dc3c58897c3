// The synthetic audio signal: a sine tone whose pitch steps once a second through
// kTonePitchSteps pitches, so a gap, a repeat or a stretch in a recording is audible and can be
// measured (count zero crossings per second). The signal is a function of the sample position
// alone: any run of buffers, split anywhere, joins into the same samples. Each second starts at
// phase 0 and holds a whole number of cycles, so the steps are click-free.
// Pure functions; any thread.
#pragma once

#include <span>

#include "media/filters/audio_capture/pcm_format.h"

namespace ombrix::media::audio {

constexpr int kTonePitchSteps = 8;

// The pitch in Hz of second `second` (from 0): 400, 500, ... 1100, then again.
int TonePitchAt(LONGLONG second);

// Writes the samples of frames [firstFrame, firstFrame + out.size() / BlockAlign) into out, every
// channel alike. 8-bit samples are unsigned around 128, 16-bit signed around 0.
void WriteTone(const PcmFormat& format, LONGLONG firstFrame, std::span<BYTE> out);

}  // namespace ombrix::media::audio
