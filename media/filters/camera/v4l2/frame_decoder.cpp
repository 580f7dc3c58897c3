/*
 * Checks a captured buffer against the negotiated format and returns views of the frame, or a
 * reason to drop it. Create admits two pixel formats, and Decode sends each buffer down the path
 * for its format. Views point into the input where its bytes can be used as they are, and
 * otherwise into a member vector that the next frame of that kind overwrites.
 */
#include "media/filters/camera/v4l2/frame_decoder.h"

#include <algorithm>
#include <cstring>

#include "media/filters/camera/v4l2/standard_huffman_tables.h"
#include "media/filters/color_converter/jpeg_layout.h"

namespace ombrix::media::v4l2 {
namespace {

std::size_t PackedRowBytes(const NegotiatedFormat& format) { return 2 * static_cast<std::size_t>(format.width); }

}  // namespace

std::unique_ptr<FrameDecoder> FrameDecoder::Create(const NegotiatedFormat& format) {
  if (format.pixelFormat != V4L2_PIX_FMT_MJPEG && format.pixelFormat != V4L2_PIX_FMT_YUYV) return nullptr;
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<FrameDecoder>(new FrameDecoder(format));
}

FrameDecoder::FrameDecoder(const NegotiatedFormat& format) : format_(format) {}

FrameDecoder::~FrameDecoder() = default;

std::variant<DecodedFrame, FrameDrop> FrameDecoder::Decode(std::span<const std::uint8_t> bytes) {
  if (format_.pixelFormat == V4L2_PIX_FMT_MJPEG) return DecodeMjpg(bytes);
  return DecodeYuyv(bytes);
}

std::variant<DecodedFrame, FrameDrop> FrameDecoder::DecodeYuyv(std::span<const std::uint8_t> bytes) {
  const std::size_t row = PackedRowBytes(format_);
  // A row size below the packed one, such as 0, is raised to it, so the copy never reads rows that
  // overlap.
  const std::size_t stride = std::max<std::size_t>(format_.bytesPerLine, row);
  const std::size_t rows = static_cast<std::size_t>(format_.height);
  // The last row need not carry its padding.
  if (bytes.size() < stride * (rows - 1) + row) return FrameDrop::Truncated;
  // Cuts off bytes after the last row, so the view is exactly one picture.
  if (stride == row) return DecodedFrame{bytes.first(row * rows), {}, {}};
  picture_.resize(row * rows);
  for (std::size_t y = 0; y < rows; ++y) std::memcpy(picture_.data() + y * row, bytes.data() + y * stride, row);
  return DecodedFrame{picture_, {}, {}};
}

std::variant<DecodedFrame, FrameDrop> FrameDecoder::DecodeMjpg(std::span<const std::uint8_t> bytes) {
  const std::optional<JpegLayout> layout = ReadJpegLayout(bytes);
  if (!layout) return FrameDrop::Truncated;
  if (!IsDecodableFrameOfSize(*layout, format_.width, format_.height)) return FrameDrop::Undecodable;
  // Drops whatever follows the JPEG in the buffer.
  const std::span<const std::uint8_t> cameraJpeg = bytes.first(layout->length);
  std::span<const std::uint8_t> wholeJpeg = cameraJpeg;
  if (!layout->hasHuffmanTables) {
    InsertStandardHuffmanTables(bytes, *layout, &withTables_);
    // The view is taken after the insertion, which fills the vector and may move its storage.
    wholeJpeg = withTables_;
  }
  return DecodedFrame{{}, cameraJpeg, wholeJpeg};
}

}  // namespace ombrix::media::v4l2
