// Where the live picture goes in the main window, as pure geometry: the video area is the client
// area between the command bar and the status bar, and the picture is the largest rectangle of the
// frame's shape inside it, centred, with bars left and right or above and below (letterboxed).
#pragma once

#include "platform/win/types.h"

namespace ombrix::app {

// The part of a width x height client area between a bar of commandBarHeight along the top and
// one of statusBarHeight along the bottom (0 when there is none), in client coordinates. Empty
// (bottom == top) when the bars leave no room.
RECT VideoArea(int clientWidth, int clientHeight, int commandBarHeight, int statusBarHeight);

// The picture's rectangle in `area`'s own coordinates (0,0 at its top left): the source's aspect
// ratio kept, as large as fits, centred. At least 1x1 in an area of any size; empty when the area
// or the source is.
RECT FittedPicture(const RECT& area, int sourceWidth, int sourceHeight);

// The client size that shows a sourceWidth x sourceHeight picture at its own size between the
// bars; a source wider than maxWidth is shown at maxWidth wide, its shape kept. Empty for an
// empty source.
SIZE ClientForPicture(int sourceWidth, int sourceHeight, int commandBarHeight, int statusBarHeight, int maxWidth);

}  // namespace ombrix::app
