// FrameRenderer: one frame of a fake camera in its pixel format: the test picture
// (test_picture.h) packed as YUYV, UYVY, NV12, YU12 or GREY (raw_picture.h, which also gives the
// flat mid-grey fill of the formats that carry no picture: RGB3, Bayer, H264), or JPEG-encoded
// for MJPG (with or without its Huffman tables).
//
// Frames differ only in where the moving block is, so each distinct picture is made once: the
// packed picture once per format and size, and each JPEG once per place of the block (up to a
// bound on the bytes kept), as a camera makes its frames without costing the program anything.
// Lifetime: owns what it keeps; a frame stays valid until the next Render. Threads: one at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "media/filters/camera/v4l2/fake/mjpeg_frames.h"
#include "media/filters/camera/v4l2/fake/raw_picture.h"
#include "media/filters/camera/v4l2/fake/test_picture.h"

namespace ombrix::media::v4l2::fake {

struct FrameRequest {
  uint32_t fourcc = 0;  // a format pixel_formats.h knows
  uint32_t width = 0;   // a size the format allows
  uint32_t height = 0;
  uint64_t frame = 0;  // moves the picture
  bool withoutHuffmanTables = false;
};

// One frame: an uncompressed picture to paint into the buffer (RawPicture::Paint), or a JPEG's
// bytes to copy.
struct RenderedFrame {
  const RawPicture* raw = nullptr;  // uncompressed formats
  std::span<const uint8_t> jpeg;    // MJPG: a whole JPEG; empty only when encoding failed
};

class FrameRenderer {
 public:
  RenderedFrame Render(const FrameRequest& request);

 private:
  std::span<const uint8_t> RenderMjpeg(const FrameRequest& request);
  std::span<const uint8_t> EncodeMjpeg(const FrameRequest& request);

  std::optional<RawPicture> raw_;

  FrameRequest jpegsFor_;                           // the format the kept JPEGs are of (its frame unused)
  std::map<uint32_t, std::vector<uint8_t>> jpegs_;  // by the block's left edge
  size_t jpegBytes_ = 0;
  Planes422 planes_;
  MjpegEncoder encoder_;
  std::vector<uint8_t> stripped_;
};

}  // namespace ombrix::media::v4l2::fake
