#include "media/filters/camera/v4l2/fake/frame_renderer.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <cstring>

#include "media/filters/camera/v4l2/fake/pixel_formats.h"

namespace ombrix::media::v4l2::fake {
namespace {

// Webcams' usual MJPG quality; the frames are small and decode cleanly.
constexpr int kMjpegQuality = 80;
constexpr uint8_t kFlatFill = 0x80;

void PackYuyv(const Planes422& planes, bool chromaFirst, uint8_t* out) {
  const uint32_t chromaWidth = planes.width / 2;
  for (uint32_t row = 0; row < planes.height; ++row) {
    const uint8_t* y = &planes.y[row * planes.width];
    const uint8_t* cb = &planes.cb[row * chromaWidth];
    const uint8_t* cr = &planes.cr[row * chromaWidth];
    for (uint32_t pair = 0; pair < chromaWidth; ++pair, out += 4) {
      if (chromaFirst) {
        out[0] = cb[pair], out[1] = y[2 * pair], out[2] = cr[pair], out[3] = y[2 * pair + 1];
      } else {
        out[0] = y[2 * pair], out[1] = cb[pair], out[2] = y[2 * pair + 1], out[3] = cr[pair];
      }
    }
  }
}

// 4:2:0 chroma from 4:2:2: the even rows' samples. `interleaved` gives NV12's CbCr pairs, else
// YU12's Cb plane followed by its Cr plane.
void Pack420(const Planes422& planes, bool interleaved, uint8_t* out) {
  const size_t lumaBytes = planes.y.size();
  std::memcpy(out, planes.y.data(), lumaBytes);
  uint8_t* chroma = out + lumaBytes;
  const uint32_t chromaWidth = planes.width / 2;
  const size_t planeBytes = static_cast<size_t>(chromaWidth) * (planes.height / 2);
  for (uint32_t row = 0; row < planes.height / 2; ++row) {
    const uint8_t* cb = &planes.cb[2 * row * chromaWidth];
    const uint8_t* cr = &planes.cr[2 * row * chromaWidth];
    for (uint32_t x = 0; x < chromaWidth; ++x) {
      if (interleaved) {
        chroma[2 * (row * chromaWidth + x)] = cb[x];
        chroma[2 * (row * chromaWidth + x) + 1] = cr[x];
      } else {
        chroma[row * chromaWidth + x] = cb[x];
        chroma[planeBytes + row * chromaWidth + x] = cr[x];
      }
    }
  }
}

}  // namespace

std::span<const uint8_t> FrameRenderer::Render(const FrameRequest& request) {
  if (request.fourcc == V4L2_PIX_FMT_MJPEG) return RenderMjpeg(request);
  PackRaw(request);
  return frame_;
}

std::span<const uint8_t> FrameRenderer::RenderMjpeg(const FrameRequest& request) {
  DrawTestPicture(request.width, request.height, request.frame, LevelRange::Full, &planes_);
  const std::span<const uint8_t> jpeg = encoder_.Encode(planes_, kMjpegQuality);
  if (request.withoutHuffmanTables) {
    StripHuffmanTables(jpeg, &frame_);
    return frame_;
  }
  return jpeg;
}

void FrameRenderer::PackRaw(const FrameRequest& request) {
  const PixelFormatInfo& info = *FindPixelFormat(request.fourcc);
  frame_.resize(ImageSize(info, request.width, request.height));
  switch (request.fourcc) {
    case V4L2_PIX_FMT_YUYV:
    case V4L2_PIX_FMT_UYVY:
    case V4L2_PIX_FMT_NV12:
    case V4L2_PIX_FMT_YUV420:
    case V4L2_PIX_FMT_GREY:
      DrawTestPicture(request.width, request.height, request.frame, LevelRange::Video, &planes_);
      break;
    default:
      std::fill(frame_.begin(), frame_.end(), kFlatFill);
      return;
  }
  switch (request.fourcc) {
    case V4L2_PIX_FMT_YUYV:
      return PackYuyv(planes_, false, frame_.data());
    case V4L2_PIX_FMT_UYVY:
      return PackYuyv(planes_, true, frame_.data());
    case V4L2_PIX_FMT_NV12:
      return Pack420(planes_, true, frame_.data());
    case V4L2_PIX_FMT_YUV420:
      return Pack420(planes_, false, frame_.data());
    default:  // GREY
      std::memcpy(frame_.data(), planes_.y.data(), planes_.y.size());
  }
}

}  // namespace ombrix::media::v4l2::fake
