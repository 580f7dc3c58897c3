/*
 * Computes the layout by integer arithmetic alone, without window calls or shared state.
 * FittedPicture works inside an area such as VideoArea returns, while ClientForPicture goes the
 * other way, from a picture to the client size around it. Both scale through ScaledRounded, whose
 * divisor must be above zero, so they reject empty sources first.
 */
#include "app/picture_fit.h"

#include <algorithm>
#include <cstdint>

namespace ombrix::app {
namespace {

// a * b / c, rounded to the nearest whole pixel; 64-bit so that 4K by 4K never overflows.
LONG ScaledRounded(LONG a, LONG b, LONG c) { return static_cast<LONG>((static_cast<std::int64_t>(a) * b + c / 2) / c); }

}  // namespace

RECT VideoArea(int clientWidth, int clientHeight, int commandBarHeight, int statusBarHeight) {
  // A client 20 high under a 26 high command bar gives top 20 and bottom 20, never a negative
  // height.
  const LONG top = std::clamp(commandBarHeight, 0, std::max(clientHeight, 0));
  const LONG bottom = std::max<LONG>(top, clientHeight - std::max(statusBarHeight, 0));
  return RECT{0, top, std::max(clientWidth, 0), bottom};
}

RECT FittedPicture(const RECT& area, int sourceWidth, int sourceHeight) {
  const LONG areaWidth = area.right - area.left;
  const LONG areaHeight = area.bottom - area.top;
  if (areaWidth <= 0 || areaHeight <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return RECT{};
  LONG width = areaWidth;
  LONG height = areaHeight;
  // The area is relatively wider than the source: full height, bars left and right.
  if (static_cast<std::int64_t>(areaWidth) * sourceHeight > static_cast<std::int64_t>(areaHeight) * sourceWidth) {
    // An 800x400 area and a 640x480 source give (400 * 640 + 240) / 480 = 533 wide, placed from
    // 133 to 666.
    width = std::clamp<LONG>(ScaledRounded(areaHeight, sourceWidth, sourceHeight), 1, areaWidth);
  } else {
    // The lower bound keeps very flat sources visible: 1000x1 in a 100 wide area rounds to 0 and
    // becomes 1.
    height = std::clamp<LONG>(ScaledRounded(areaWidth, sourceHeight, sourceWidth), 1, areaHeight);
  }
  const LONG left = (areaWidth - width) / 2;
  const LONG top = (areaHeight - height) / 2;
  return RECT{left, top, left + width, top + height};
}

SIZE ClientForPicture(int sourceWidth, int sourceHeight, int commandBarHeight, int statusBarHeight, int maxWidth) {
  if (sourceWidth <= 0 || sourceHeight <= 0) return SIZE{};
  LONG width = sourceWidth;
  LONG height = sourceHeight;
  // A maxWidth of 0 or less means no limit. With 1280, a 1920x1080 source becomes 1280x720.
  if (maxWidth > 0 && width > maxWidth) {
    height = std::max<LONG>(ScaledRounded(maxWidth, sourceHeight, sourceWidth), 1);
    width = maxWidth;
  }
  return SIZE{width, commandBarHeight + height + statusBarHeight};
}

}  // namespace ombrix::app
