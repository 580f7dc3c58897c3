// RenderStats: what the video renderer measured, filled by GetVideoRenderStats. The caller owns
// the record. Plain data.
#pragma once

#include "platform/win/types.h"

struct RenderStats {
  double dNominalRate;       // frames per second: 1 / the stream's time per frame; 0 when unknown
  double dActualRate;        // frames per second the renderer measured
  LONG lFramesDropped;       // frames dropped in the renderer
  LONG lSourceWidth;
  LONG lSourceHeight;
  LONG lDestinationWidth;
  LONG lDestinationHeight;
};

// The video renderer's quality interface counts its rate in hundredths of a frame per second.
constexpr double kRenderRateUnit = 0.01;
