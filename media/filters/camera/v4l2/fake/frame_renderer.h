// FrameRenderer: one frame of a fake camera in its pixel format: the test picture
// (test_picture.h) packed as YUYV, UYVY, NV12, YU12 or GREY, or JPEG-encoded for MJPG (with or
// without its Huffman tables); a flat mid-grey fill for the formats that carry no picture (RGB3,
// Bayer, H264).
// Lifetime: owns the buffers it reuses; a frame stays valid until the next Render. Threads: one
// at a time.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "media/filters/camera/v4l2/fake/mjpeg_frames.h"
#include "media/filters/camera/v4l2/fake/test_picture.h"

namespace ombrix::media::v4l2::fake {

struct FrameRequest {
  uint32_t fourcc = 0;  // a format pixel_formats.h knows
  uint32_t width = 0;   // a size the format allows
  uint32_t height = 0;
  uint64_t frame = 0;  // moves the picture
  bool withoutHuffmanTables = false;
};

class FrameRenderer {
 public:
  // The frame's bytes (a whole raw image, or a whole JPEG); empty only when JPEG encoding failed.
  std::span<const uint8_t> Render(const FrameRequest& request);

 private:
  std::span<const uint8_t> RenderMjpeg(const FrameRequest& request);
  void PackRaw(const FrameRequest& request);

  Planes422 planes_;
  MjpegEncoder encoder_;
  std::vector<uint8_t> frame_;
};

}  // namespace ombrix::media::v4l2::fake
