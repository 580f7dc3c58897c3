// Video media types (FORMAT_VideoInfo) as the frame converter sees them, and back: which picture
// format a connection carries, how its pictures lie in a sample, and the media type of a picture
// format that a filter offers.
//
// RGB24 follows the bitmap rules: rows start on 4-byte boundaries, and a positive biHeight means
// the rows are stored bottom row first. YUY2, I420 and MJPG are always stored top row first.
// Stateless; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "media/filter_base/media_type.h"
#include "media/filters/color_converter/picture.h"

namespace ombrix::media {

struct VideoPicture {
  PictureFormat format;
  bool bottomUp = false;              // RGB24 stored with its last row first
  std::optional<PlaneLayout> layout;  // how a sample holds a picture; empty for MJPG
  REFERENCE_TIME frameInterval = 0;   // 100-ns units; 0 when not given
};

// The picture of a video type: major type video, FORMAT_VideoInfo with a whole VIDEOINFOHEADER,
// a subtype among YUY2, I420, RGB24 and MJPG, and a size IsValidPictureFormat takes. Empty otherwise.
std::optional<VideoPicture> VideoPictureOf(const AM_MEDIA_TYPE& mt);

// The media type a filter offers for format (not MJPG): RGB24 is described top row first
// (negative biHeight). E_INVALIDARG for a format that has no layout; E_OUTOFMEMORY.
HRESULT MakeVideoMediaType(const PictureFormat& format, REFERENCE_TIME frameInterval, MediaType* out);

// A sample's bytes seen top row first; empty when the bytes are fewer than a picture needs.
// For MJPG the whole span is the compressed picture.
std::optional<ConstPicture> ReadView(const VideoPicture& picture, std::span<const std::uint8_t> bytes);
std::optional<Picture> WriteView(const VideoPicture& picture, std::span<std::uint8_t> bytes);

}  // namespace ombrix::media
