// One libswscale conversion between two fixed pixel layouts and sizes, made once and reused for
// every picture.
//
// libswscale's vector code reads and writes whole blocks past the end of rows. So that no byte
// outside the caller's pictures is touched, the first and last rows of the source go in as slices
// of their own from padded copies, and a target whose rows do not end on a block boundary (or
// run upwards) is written in padded memory first and copied out.
//
// Lifetime: owned by a FrameConverter. Threads: one thread at a time.
#pragma once

extern "C" {
#include <libavutil/pixfmt.h>
}

#include <memory>
#include <optional>
#include <vector>

#include "media/filters/color_converter/padded_planes.h"
#include "media/filters/color_converter/picture.h"
#include "media/filters/color_converter/sws_geometry.h"

struct SwsContext;

namespace ombrix::media {

class SwsScaler {
 public:
  struct Side {
    AVPixelFormat format;
    int width;
    int height;
    bool fullRange;  // JPEG's 0-255 YCbCr rather than the 16-235 video range
  };

  // Null when libswscale refuses the pair.
  static std::unique_ptr<SwsScaler> Create(const Side& from, const Side& to);
  ~SwsScaler();
  SwsScaler(const SwsScaler&) = delete;
  SwsScaler& operator=(const SwsScaler&) = delete;

  // Source rows [start, start + rows), read in place or from a padded copy.
  struct Slice {
    int start;
    int rows;
    bool padded;
  };

  AVPixelFormat SourceFormat() const { return sourceFormat_; }

  // Converts a whole picture; false when libswscale gives fewer rows than the target has.
  bool Scale(const ConstPicture& from, const Picture& to);

 private:
  struct ContextFreer {
    void operator()(SwsContext* context) const;
  };
  using Context = std::unique_ptr<SwsContext, ContextFreer>;

  SwsScaler(Context context, const Side& from, const Side& to);

  bool TargetTakesBlockStores(const Picture& to) const;
  int ScaleSlice(const Slice& slice, const ConstPicture& from, const Picture& to);

  Context context_;
  AVPixelFormat sourceFormat_;
  SwsGeometry source_;
  SwsGeometry target_;
  std::vector<Slice> slices_;
  PaddedPlanes sourceRows_;
  std::optional<PaddedPlanes> targetRows_;  // made on the first target that needs it
};

}  // namespace ombrix::media
