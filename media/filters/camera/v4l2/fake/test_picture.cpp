/*
 * Draws colour bars, a grey ramp and a moving block into 4:2:2 planes, and computes where the
 * block is on a given frame. Each drawing function sizes the planes, fills them with video-range
 * levels and, for full range, stretches the finished result. MovingBlockRect is shared with
 * callers that paint the block themselves, so their rectangle matches the one DrawTestPicture
 * fills. The position depends on the width and frame number alone, with no state kept between
 * frames.
 */
#include "media/filters/camera/v4l2/fake/test_picture.h"

#include <algorithm>
#include <cstring>

namespace ombrix::media::v4l2::fake {
namespace {

struct YCbCr {
  uint8_t y, cb, cr;
};

// 75% bars in BT.601 video range.
constexpr YCbCr kBars[] = {{180, 128, 128}, {162, 44, 142}, {131, 156, 44}, {112, 72, 58},
                           {84, 184, 198},  {65, 100, 212}, {35, 212, 114}, {16, 128, 128}};
constexpr YCbCr kBlock{235, 128, 128};

// An eighth of the width rounded down to even, at least one chroma pair: 640 gives 80, 100 gives
// 12.
uint32_t BlockWidth(uint32_t width) { return std::max<uint32_t>(2, width / 8 / 2 * 2); }

// `left` and `right` must be even, as each chroma sample covers two pixels: 20 to 100 fills 80
// luma samples but 40 of Cb and of Cr, from index 10.
void FillRows(Planes422* planes, uint32_t firstRow, uint32_t endRow, uint32_t left, uint32_t right, YCbCr colour) {
  const uint32_t chromaWidth = planes->width / 2;
  for (uint32_t row = firstRow; row < endRow; ++row) {
    std::memset(&planes->y[row * planes->width + left], colour.y, right - left);
    std::memset(&planes->cb[row * chromaWidth + left / 2], colour.cb, (right - left) / 2);
    std::memset(&planes->cr[row * chromaWidth + left / 2], colour.cr, (right - left) / 2);
  }
}

void DrawBars(Planes422* planes, uint32_t barRows) {
  constexpr uint32_t kCount = std::size(kBars);
  for (uint32_t bar = 0; bar < kCount; ++bar) {
    // A bar's right edge uses the same formula as the next bar's left edge, so rounding leaves no
    // gap: at width 100 the first bars are [0, 12) and [12, 24). The last one ends at the full
    // even width.
    const uint32_t left = planes->width * bar / kCount / 2 * 2;
    const uint32_t right = planes->width * (bar + 1) / kCount / 2 * 2;
    FillRows(planes, 0, barRows, left, right, kBars[bar]);
  }
}

uint32_t BarRows(uint32_t height) { return height - height / 4; }

void DrawBlock(Planes422* planes, uint64_t frame) {
  const PictureRect block = MovingBlockRect(planes->width, planes->height, frame);
  FillRows(planes, block.top, block.bottom, block.left, block.right, kBlock);
}

void DrawRamp(Planes422* planes, uint32_t firstRow) {
  const uint32_t width = planes->width;
  const uint32_t chromaWidth = width / 2;
  for (uint32_t row = firstRow; row < planes->height; ++row) {
    uint8_t* luma = &planes->y[row * width];
    // Multiplying before dividing puts the ends at exactly 16 and 235. The max keeps a width of 1
    // from dividing by zero.
    for (uint32_t x = 0; x < width; ++x)
      luma[x] = static_cast<uint8_t>(16 + 219 * x / std::max<uint32_t>(1, width - 1));
    std::memset(&planes->cb[row * chromaWidth], 128, chromaWidth);
    std::memset(&planes->cr[row * chromaWidth], 128, chromaWidth);
  }
}

// resize keeps old samples when planes are reused, so the drawing that follows has to cover the
// whole picture.
void SizePlanes(uint32_t width, uint32_t height, Planes422* planes) {
  planes->width = width;
  planes->height = height;
  planes->y.resize(static_cast<size_t>(width) * height);
  planes->cb.resize(static_cast<size_t>(width / 2) * height);
  planes->cr.resize(static_cast<size_t>(width / 2) * height);
}

// Works in int, so levels below 16 go negative and clamp to 0: 16 gives 0, 180 gives 190 and 235
// gives 255.
uint8_t StretchLuma(uint8_t value) { return static_cast<uint8_t>(std::clamp((value - 16) * 255 / 219, 0, 255)); }
uint8_t StretchChroma(uint8_t value) {
  // Scales the distance from the neutral 128, so grey stays grey: 44 becomes 33 and 212 becomes
  // 223.
  return static_cast<uint8_t>(std::clamp((value - 128) * 255 / 224 + 128, 0, 255));
}

void StretchToFullRange(Planes422* planes) {
  for (uint8_t& value : planes->y) value = StretchLuma(value);
  for (uint8_t& value : planes->cb) value = StretchChroma(value);
  for (uint8_t& value : planes->cr) value = StretchChroma(value);
}

}  // namespace

uint32_t MovingBlockLeft(uint32_t width, uint64_t frame) {
  // The min keeps the unsigned subtraction from wrapping when the block is wider than the picture.
  // A travel of 0 must return early, as it is the divisor below.
  const uint32_t travel = width - std::min(width, BlockWidth(width));
  if (travel == 0) return 0;
  const uint64_t step = std::max<uint32_t>(2, width / 32 / 2 * 2);
  // The block jumps back to the left edge instead of bouncing. At width 640 the step is 20 and the
  // travel 560, so frame 27 is at 540 and frame 28 at 0.
  return static_cast<uint32_t>(frame * step % travel) / 2 * 2;
}

PictureRect MovingBlockRect(uint32_t width, uint32_t height, uint64_t frame) {
  const uint32_t barRows = BarRows(height);
  const uint32_t left = MovingBlockLeft(width, frame);
  // The block fills the middle half of the bars: height 480 has 360 bar rows, so it spans rows 90
  // to 269.
  const uint32_t top = barRows / 4;
  return {left, top, std::min(width, left + BlockWidth(width)), std::max(top, barRows - barRows / 4)};
}

void DrawTestPicture(uint32_t width, uint32_t height, uint64_t frame, LevelRange range, Planes422* planes) {
  SizePlanes(width, height, planes);
  DrawBars(planes, BarRows(height));
  DrawBlock(planes, frame);
  DrawRamp(planes, BarRows(height));
  // Stretching comes last and once, because the drawing helpers write video-range levels and a
  // second pass would shift them again.
  if (range == LevelRange::Full) StretchToFullRange(planes);
}

void DrawStillParts(uint32_t width, uint32_t height, LevelRange range, Planes422* planes) {
  SizePlanes(width, height, planes);
  DrawBars(planes, BarRows(height));
  DrawRamp(planes, BarRows(height));
  if (range == LevelRange::Full) StretchToFullRange(planes);
}

void DrawBlockColour(uint32_t width, uint32_t height, LevelRange range, Planes422* planes) {
  SizePlanes(width, height, planes);
  FillRows(planes, 0, height, 0, width, kBlock);
  if (range == LevelRange::Full) StretchToFullRange(planes);
}

}  // namespace ombrix::media::v4l2::fake
