/*
 * Packs the still picture and a whole frame of the block's colour once, then makes frames by
 * copying from them into the caller's buffer. The constructor draws and packs both and records in
 * planes_ how the format lays out its rows. Paint writes the still frame whole, or just the
 * rectangle the block left, and then the block's new rectangle. Both packed frames share one
 * layout, so CopyRect uses the same byte offset in source and destination.
 */
#include "media/filters/camera/v4l2/fake/raw_picture.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <cstring>

#include "media/filters/camera/v4l2/fake/pixel_formats.h"

namespace ombrix::media::v4l2::fake {
namespace {

constexpr uint8_t kFlatFill = 0x80;

// MJPEG falls to the default as well, so a RawPicture of it is a flat fill and not a JPEG.
bool CarriesPicture(uint32_t fourcc) {
  switch (fourcc) {
    case V4L2_PIX_FMT_YUYV:
    case V4L2_PIX_FMT_UYVY:
    case V4L2_PIX_FMT_NV12:
    case V4L2_PIX_FMT_YUV420:
    case V4L2_PIX_FMT_GREY:
      return true;
    default:
      return false;
  }
}

// Two pixels share one Cb and one Cr, so each step writes four bytes. `out` runs on across rows
// without padding, which gives the stride of 2 * width that the constructor records.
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
  // At 640x480 the luma takes 307200 bytes and each chroma plane 76800, so YU12's Cr plane starts
  // at 384000 and ends at 460800, the size ImageSize gives.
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

void Pack(uint32_t fourcc, const Planes422& planes, uint8_t* out) {
  switch (fourcc) {
    case V4L2_PIX_FMT_YUYV:
      return PackYuyv(planes, false, out);
    case V4L2_PIX_FMT_UYVY:
      return PackYuyv(planes, true, out);
    case V4L2_PIX_FMT_NV12:
      return Pack420(planes, true, out);
    case V4L2_PIX_FMT_YUV420:
      return Pack420(planes, false, out);
    default:  // GREY
      std::memcpy(out, planes.y.data(), planes.y.size());
  }
}

// `size` must cover all that Pack writes, since Pack does no bounds check of its own.
std::vector<uint8_t> Packed(uint32_t fourcc, const Planes422& planes, size_t size) {
  std::vector<uint8_t> bytes(size);
  Pack(fourcc, planes, bytes.data());
  return bytes;
}

}  // namespace

RawPicture::RawPicture(uint32_t fourcc, uint32_t width, uint32_t height)
    : fourcc_(fourcc), width_(width), height_(height) {
  // The lookup result is dereferenced unchecked, so the FourCC must be one FindPixelFormat knows.
  const size_t size = ImageSize(*FindPixelFormat(fourcc), width, height);
  if (!CarriesPicture(fourcc)) {
    stillParts_.assign(size, kFlatFill);
    return;
  }
  Planes422 planes;
  DrawStillParts(width, height, LevelRange::Video, &planes);
  // The still parts must be packed before DrawBlockColour, which overwrites the same planes.
  stillParts_ = Packed(fourcc, planes, size);
  DrawBlockColour(width, height, LevelRange::Video, &planes);
  blockColour_ = Packed(fourcc, planes, size);

  const size_t luma = static_cast<size_t>(width) * height;
  // These layouts must agree with what Pack wrote, or CopyRect would touch the wrong bytes. A
  // pixel pair takes 4 bytes in YUYV, 2 in a luma or NV12 chroma plane, and 1 in a YU12 chroma
  // plane.
  switch (fourcc) {
    case V4L2_PIX_FMT_YUYV:
    case V4L2_PIX_FMT_UYVY:
      planes_ = {{0, 2 * static_cast<size_t>(width), 4, 1, height}};
      break;
    case V4L2_PIX_FMT_NV12:
      planes_ = {{0, width, 2, 1, height}, {luma, width, 2, 2, height / 2}};
      break;
    case V4L2_PIX_FMT_YUV420: {
      const size_t chroma = static_cast<size_t>(width / 2) * (height / 2);
      planes_ = {
          {0, width, 2, 1, height}, {luma, width / 2, 1, 2, height / 2}, {luma + chroma, width / 2, 1, 2, height / 2}};
      break;
    }
    default:  // GREY
      planes_ = {{0, width, 2, 1, height}};
  }
}

void RawPicture::CopyRect(const std::vector<uint8_t>& from, const PictureRect& rect, uint8_t* out) const {
  for (const Plane& plane : planes_) {
    // Row r of a 4:2:0 chroma plane comes from picture row 2 * r, so both ends round up: picture
    // rows 3 to 7 (bottom 8) give chroma rows 2 and 3, which are picture rows 4 and 6. With a
    // rowStep of 1 nothing changes.
    const uint32_t firstRow = (rect.top + plane.rowStep - 1) / plane.rowStep;
    const uint32_t endRow = std::min(plane.rows, (rect.bottom + plane.rowStep - 1) / plane.rowStep);
    // Dividing by 2 first is exact because rectangle edges are even. For YUYV, left 80 and right
    // 160 give a begin of 160 and a length of 160 bytes.
    const size_t begin = rect.left / 2 * plane.bytesPerPair;
    const size_t bytes = (rect.right - rect.left) / 2 * plane.bytesPerPair;
    for (uint32_t row = firstRow; row < endRow; ++row) {
      const size_t at = plane.offset + row * plane.stride + begin;
      std::memcpy(out + at, from.data() + at, bytes);
    }
  }
}

void RawPicture::Paint(uint64_t frame, std::optional<uint64_t> held, uint8_t* out) const {
  const PictureRect block = MovingBlockRect(width_, height_, frame);
  if (!held) {
    std::memcpy(out, stillParts_.data(), stillParts_.size());
  } else {
    if (planes_.empty()) return;  // a flat fill never changes
    const PictureRect before = MovingBlockRect(width_, height_, *held);
    if (before == block) return;
    // The old rectangle is restored before the new one is painted because they usually overlap: at
    // width 640 the block moves from [0, 80) to [20, 100), and the other order would erase columns
    // 20 to 79 of it.
    CopyRect(stillParts_, before, out);
  }
  CopyRect(blockColour_, block, out);
}

}  // namespace ombrix::media::v4l2::fake
