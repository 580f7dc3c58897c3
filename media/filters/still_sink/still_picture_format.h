// Which connection types the still image sink takes, and the picture each one means: video with a
// VIDEOINFOHEADER in YUY2, I420 (both always top-down) or RGB24 (bottom-up when biHeight is
// positive, as bitmaps are), or MJPG: one JPEG a sample, of the type's size.
// Constant data and pure functions; any thread.
#pragma once

#include <optional>

#include "media/base/media_types.h"
#include "media/filters/still_sink/jpeg_encoder.h"

namespace ombrix::media::still {

enum class StillCoding {
  Raw,   // pixels in `layout`, encoded here
  Jpeg,  // a JPEG already; `layout` is what it is decoded to when it must be re-encoded
};

struct StillPictureFormat {
  StillCoding coding;
  RawLayout layout;
  int width;
  int height;  // positive
  bool bottomUp;
};

// The picture mt describes, or nothing when the sink cannot encode it.
std::optional<StillPictureFormat> StillPictureFormatOf(const AM_MEDIA_TYPE& mt);

}  // namespace ombrix::media::still
