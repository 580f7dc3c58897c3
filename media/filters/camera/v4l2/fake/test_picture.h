// TestPicture: the fake camera's moving test picture, drawn as 4:2:2 planes (full-width Y,
// half-width Cb and Cr on every row): eight 75% colour bars (white, yellow, cyan, green, magenta,
// red, blue, black) over the upper three quarters, a white block that moves along the bars by
// 1/32 of the width each frame (so consecutive frames differ), and a grey ramp across the lower
// quarter from black at the left edge to white at the right.
//
// Video range (BT.601: Y' 16 to 235, the ramp's ends exactly) for raw formats; full range (0 to
// 255) for JPEG, which is full range, so a decoded MJPG frame looks like the raw one.
// Only the block moves, so a frame is the still parts with the block's rectangle painted over
// them: whoever keeps a picture need repaint only where the block was and where it is now.
// Lifetime: a value type that reuses its planes. Threads: one at a time.
#pragma once

#include <cstdint>
#include <vector>

namespace ombrix::media::v4l2::fake {

enum class LevelRange { Video, Full };

struct Planes422 {
  uint32_t width = 0;  // even
  uint32_t height = 0;
  std::vector<uint8_t> y;   // width * height
  std::vector<uint8_t> cb;  // width / 2 * height
  std::vector<uint8_t> cr;  // width / 2 * height
};

// Pixels [left, right) x [top, bottom); left and right even.
struct PictureRect {
  uint32_t left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const PictureRect&) const = default;
};

// Draws frame number `frame` of the picture at width x height (width even, both positive).
void DrawTestPicture(uint32_t width, uint32_t height, uint64_t frame, LevelRange range, Planes422* planes);
// The picture without the block: what every frame shows outside the block's rectangle.
void DrawStillParts(uint32_t width, uint32_t height, LevelRange range, Planes422* planes);
// Planes of the block's colour all over: what every frame shows inside the block's rectangle.
void DrawBlockColour(uint32_t width, uint32_t height, LevelRange range, Planes422* planes);

// Where the moving block's left edge is on frame `frame`, in pixels (even).
uint32_t MovingBlockLeft(uint32_t width, uint64_t frame);
// The block's rectangle on frame `frame` (empty when the picture is too small to hold it).
PictureRect MovingBlockRect(uint32_t width, uint32_t height, uint64_t frame);

}  // namespace ombrix::media::v4l2::fake
