#include "media/filters/camera/v4l2/frame_decoder.h"

#include <algorithm>
#include <cstring>

#include "media/filters/camera/v4l2/jpeg_layout.h"
#include "media/filters/camera/v4l2/standard_huffman_tables.h"
#include "media/filters/color_converter/frame_converter.h"

namespace ombrix::media::v4l2 {
namespace {

std::size_t PackedRowBytes(const NegotiatedFormat& format) { return 2 * static_cast<std::size_t>(format.width); }
std::size_t PictureBytes(const NegotiatedFormat& format) {
  return PackedRowBytes(format) * static_cast<std::size_t>(format.height);
}

}  // namespace

std::unique_ptr<FrameDecoder> FrameDecoder::Create(const NegotiatedFormat& format) {
  std::unique_ptr<FrameDecoder> decoder(new FrameDecoder(format));
  if (format.pixelFormat == V4L2_PIX_FMT_MJPEG) {
    decoder->jpeg_ = FrameConverter::Create({PixelFormat::Mjpg, format.width, format.height},
                                            {PixelFormat::Yuy2, format.width, format.height});
    if (!decoder->jpeg_) return nullptr;
  } else if (format.pixelFormat != V4L2_PIX_FMT_YUYV) {
    return nullptr;
  }
  return decoder;
}

FrameDecoder::FrameDecoder(const NegotiatedFormat& format) : format_(format) {}

FrameDecoder::~FrameDecoder() = default;

std::variant<DecodedFrame, FrameDrop> FrameDecoder::Decode(std::span<const std::uint8_t> bytes) {
  if (format_.pixelFormat == V4L2_PIX_FMT_MJPEG) return DecodeMjpg(bytes);
  return DecodeYuyv(bytes);
}

std::variant<DecodedFrame, FrameDrop> FrameDecoder::DecodeYuyv(std::span<const std::uint8_t> bytes) {
  const std::size_t row = PackedRowBytes(format_);
  const std::size_t stride = std::max<std::size_t>(format_.bytesPerLine, row);
  const std::size_t rows = static_cast<std::size_t>(format_.height);
  // The last row need not carry its padding.
  if (bytes.size() < stride * (rows - 1) + row) return FrameDrop::Truncated;
  if (stride == row) return DecodedFrame{bytes.first(row * rows), {}, {}};
  picture_.resize(row * rows);
  for (std::size_t y = 0; y < rows; ++y) std::memcpy(picture_.data() + y * row, bytes.data() + y * stride, row);
  return DecodedFrame{picture_, {}, {}};
}

std::variant<DecodedFrame, FrameDrop> FrameDecoder::DecodeMjpg(std::span<const std::uint8_t> bytes) {
  const std::optional<JpegLayout> layout = ReadJpegLayout(bytes);
  if (!layout) return FrameDrop::Truncated;
  const std::span<const std::uint8_t> cameraJpeg = bytes.first(layout->length);
  std::span<const std::uint8_t> wholeJpeg = cameraJpeg;
  if (!layout->hasHuffmanTables) {
    InsertStandardHuffmanTables(bytes, *layout, &withTables_);
    wholeJpeg = withTables_;
  }
  picture_.resize(PictureBytes(format_));
  if (jpeg_->Convert(wholeJpeg, picture_) != ConvertStatus::Ok) return FrameDrop::Undecodable;
  return DecodedFrame{picture_, cameraJpeg, wholeJpeg};
}

}  // namespace ombrix::media::v4l2
