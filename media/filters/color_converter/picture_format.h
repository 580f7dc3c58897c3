// Picture formats the frame converter knows, and how a raw picture of each lies in memory.
//
// A PictureFormat names a pixel layout and a size; PlaneLayoutOf says where the planes of such a
// picture sit in one contiguous buffer. Plain values and pure functions: any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace ombrix::media {

enum class PixelFormat {
  Yuy2,   // packed 4:2:2, Y0 U Y1 V per pair of pixels; the width must be even
  I420,   // planar 4:2:0: Y, then U, then V at half width and height; both sizes must be even
  Rgb24,  // packed R, G, B bytes per pixel
  Mjpg,   // one baseline JPEG per picture; a source only (nothing here encodes it)
};

std::string_view PixelFormatName(PixelFormat format);

struct PictureFormat {
  PixelFormat pixels = PixelFormat::Rgb24;
  int width = 0;
  int height = 0;

  friend bool operator==(const PictureFormat&, const PictureFormat&) = default;
};

// Large enough for any camera, small enough that no byte count or stride can overflow.
constexpr int kMaxPictureDimension = 16384;

// True when the size is positive, within kMaxPictureDimension, and fits the pixel layout
// (YUY2 needs an even width, I420 an even width and height).
bool IsValidPictureFormat(const PictureFormat& format);

constexpr int kMaxPlanes = 3;

// Planes of a raw picture packed one after another in one buffer. Each row of a plane starts at
// a multiple of the row alignment (1: no padding; 4: the DIB rule for RGB rows).
struct PlaneLayout {
  int planes = 0;
  int strides[kMaxPlanes] = {};   // bytes from one row to the next
  int rows[kMaxPlanes] = {};
  std::size_t offsets[kMaxPlanes] = {};
  std::size_t bytes = 0;          // the whole picture
};

// Empty for MJPG (compressed, no fixed layout), an invalid format, or an alignment that is not
// a power of two.
std::optional<PlaneLayout> PlaneLayoutOf(const PictureFormat& format, int rowAlignment = 1);

}  // namespace ombrix::media
