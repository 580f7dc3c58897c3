// Picture rows held with room after every row, where libswscale may read and write past a row's
// end without harm: its vector code loads and stores whole blocks, which run over the last row of
// a tightly sized buffer (and, for small widths, over the row itself).
//
// Lifetime: owned by a SwsScaler, sized once. Threads: one thread at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "media/filters/color_converter/sws_geometry.h"

namespace ombrix::media {

// Bytes libswscale may touch past the end of a row.
constexpr int kSwsRowSlack = 64;

class PaddedPlanes {
 public:
  // Room for `rows` picture rows of geometry.
  PaddedPlanes(const SwsGeometry& geometry, int rows);

  // Copies picture rows [0, rows) of from in and returns them as a view.
  ConstPicture CopyIn(const ConstPicture& from, int rows);
  Picture Writable();
  // Copies picture rows [0, rows) out into to.
  void CopyOut(const Picture& to, int rows) const;

 private:
  SwsGeometry geometry_;
  Picture view_;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace ombrix::media
