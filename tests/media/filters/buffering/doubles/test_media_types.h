// Media types for the filter tests: a video type with a VIDEOINFOHEADER and an audio type with a
// WAVEFORMATEX, as a camera or an audio source would offer them.
#pragma once

#include "media/filter_base/media_type.h"

namespace ombrix::media::testing {

// YUY2 (16 bits) or I420 (12 bits) at width x height, top-down, frameInterval per frame.
MediaType VideoType(const GUID& subtype, int width, int height, REFERENCE_TIME frameInterval);
// PCM at 22 050 Hz, 8-bit, stereo.
MediaType PcmType();

}  // namespace ombrix::media::testing
