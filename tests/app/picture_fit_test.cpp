// The picture's place in the main window: the video area between the bars, and the picture fitted
// into it with its shape kept, centred.
#include "app/picture_fit.h"

#include <gtest/gtest.h>

#include <ostream>

namespace ombrix::app {
namespace {

// A rectangle as origin and size instead of edges, so the tables can state widths and heights
// directly. The comparison and the stream operator let a failed EXPECT_EQ print both sides, as in
// "640x360 at 0,60".
struct Box {
  LONG left, top, width, height;
  friend bool operator==(const Box&, const Box&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << b.width << "x" << b.height << " at " << b.left << "," << b.top;
  }
};

Box BoxOf(const RECT& r) { return Box{r.left, r.top, r.right - r.left, r.bottom - r.top}; }

// The height is what the bars leave: 506 - 26 - 20 = 460. With 40 - 26 - 20 = -6 it stops at 0
// instead of turning negative, and a window only 10 high pulls the top up from 26 to 10.
TEST(VideoArea, LiesBetweenTheBarsAndIsEmptyWhenTheyLeaveNoRoom) {
  struct Case {
    const char* what;
    int width, height, commandBar, statusBar;
    Box area;
  } cases[] = {
      {"the default window, no status bar", 640, 506, 26, 0, {0, 26, 640, 480}},
      {"with a status bar", 640, 506, 26, 20, {0, 26, 640, 460}},
      {"bars taller than the window", 300, 40, 26, 20, {0, 26, 300, 0}},
      {"a window lower than its command bar", 300, 10, 26, 20, {0, 10, 300, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BoxOf(VideoArea(c.width, c.height, c.commandBar, c.statusBar)), c.area) << c.what;
  }
}

// The tighter side sets the scale. For 1920x1080 in 640x480 the height is 640 * 1080 / 1920 = 360,
// and (480 - 360) / 2 = 60 is left above. In 640x460 a 640x480 frame becomes 613.3 wide, rounded
// to 613, with 13 on the left. A side that would round to 0 is kept at 1.
TEST(FittedPicture, KeepsTheFramesShapeCentredInTheArea) {
  struct Case {
    const char* what;
    Box area;
    int sourceWidth, sourceHeight;
    Box picture;  // in the area's own coordinates
  } cases[] = {
      {"640x480 in 640x480: as it is", {0, 26, 640, 480}, 640, 480, {0, 0, 640, 480}},
      {"1920x1080 in 640x480: bars above and below", {0, 26, 640, 480}, 1920, 1080, {0, 60, 640, 360}},
      {"320x240 in 1280x960: scaled up whole", {0, 26, 1280, 960}, 320, 240, {0, 0, 1280, 960}},
      {"640x480 in a wide area: bars left and right", {0, 26, 1280, 480}, 640, 480, {320, 0, 640, 480}},
      {"640x480 in a tall window", {0, 26, 300, 800}, 640, 480, {0, 287, 300, 225}},
      {"640x480 below a status bar: rounded to the nearest pixel", {0, 26, 640, 460}, 640, 480, {13, 0, 613, 460}},
      {"1920x1080 in a tiny area keeps a pixel", {0, 26, 3, 1}, 1920, 1080, {0, 0, 2, 1}},
      {"a sliver of an area never goes empty", {0, 26, 1, 200}, 1920, 1080, {0, 99, 1, 1}},
      {"no area, no picture", {0, 26, 640, 0}, 640, 480, {0, 0, 0, 0}},
      {"no source, no picture", {0, 26, 640, 480}, 0, 480, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const RECT area{c.area.left, c.area.top, c.area.left + c.area.width, c.area.top + c.area.height};
    EXPECT_EQ(BoxOf(FittedPicture(area, c.sourceWidth, c.sourceHeight)), c.picture) << c.what;
  }
}

// Both bars are added to the picture's height: 480 + 26 + 22 = 528. A width of 1920 is cut to
// 1280, giving 720 + 48 = 768. Without a source the result is 0 by 0, with no bar heights in it.
TEST(PictureFit, TheFirstWindowShowsThePictureAtItsOwnSizeUpToAWidth) {
  struct Case {
    const char* what;
    int width, height;
    LONG clientWidth, clientHeight;
  } cases[] = {
      {"640x480 unscaled between a 26 and a 22 px bar", 640, 480, 640, 528},
      {"1920x1080 at the widest first width, its shape kept", 1920, 1080, 1280, 768},
      {"no source", 0, 480, 0, 0},
  };
  for (const Case& c : cases) {
    const SIZE client = ClientForPicture(c.width, c.height, 26, 22, 1280);
    EXPECT_EQ(client.cx, c.clientWidth) << c.what;
    EXPECT_EQ(client.cy, c.clientHeight) << c.what;
  }
}

}  // namespace
}  // namespace ombrix::app
