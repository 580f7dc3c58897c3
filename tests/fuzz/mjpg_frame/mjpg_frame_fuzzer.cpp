// A camera's MJPG frames are untrusted bytes: the layout walk, the standard-table insertion, the
// frame check and the colour converter's JPEG decoder must take any buffer. A layout found must
// lie inside the bytes; a frame given the tables must be a whole JPEG with tables; a frame passed
// on must be a whole JPEG of the negotiated size.
//
// Input: a byte choosing the negotiated size, then the buffer the driver filled.
#include <linux/videodev2.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <span>
#include <variant>
#include <vector>

#include "media/filters/camera/v4l2/frame_decoder.h"
#include "media/filters/camera/v4l2/standard_huffman_tables.h"
#include "media/filters/color_converter/jpeg_decoder.h"
#include "media/filters/color_converter/jpeg_layout.h"

using namespace ombrix::media;
using namespace ombrix::media::v4l2;

namespace {

struct Size {
  int width;
  int height;
};
constexpr Size kSizes[] = {{16, 16}, {32, 16}, {16, 8}, {64, 48}};

// A marker, with the fill bytes (0xFF) a writer may put before it.
bool IsMarker(std::span<const std::uint8_t> bytes, std::size_t at, std::uint8_t marker) {
  if (at >= bytes.size() || bytes[at] != 0xFF) return false;
  while (at + 1 < bytes.size() && bytes[at + 1] == 0xFF) ++at;
  return at + 1 < bytes.size() && bytes[at + 1] == marker;
}

void CheckLayout(std::span<const std::uint8_t> bytes) {
  const auto layout = ReadJpegLayout(bytes);
  if (!layout) return;
  if (layout->length > bytes.size() || !IsMarker(bytes, 0, 0xD8) || !IsMarker(bytes, layout->length - 2, 0xD9) ||
      !IsMarker(bytes, layout->firstScan, 0xDA) || layout->firstScan >= layout->length)
    std::abort();
  if (layout->hasHuffmanTables) return;
  std::vector<std::uint8_t> withTables(3, 0xEE);  // old contents must go
  InsertStandardHuffmanTables(bytes, *layout, &withTables);
  const auto inserted = ReadJpegLayout(withTables);
  if (!inserted || !inserted->hasHuffmanTables || inserted->length != withTables.size() ||
      withTables.size() != layout->length + StandardHuffmanSegments().size())
    std::abort();
}

FrameDecoder& DecoderFor(const Size& size) {
  static std::map<int, std::unique_ptr<FrameDecoder>> decoders;
  std::unique_ptr<FrameDecoder>& decoder = decoders[size.width * 1000 + size.height];
  if (!decoder) {
    NegotiatedFormat format;
    format.pixelFormat = V4L2_PIX_FMT_MJPEG;
    format.width = size.width;
    format.height = size.height;
    format.sizeImage = 1 << 20;
    decoder = FrameDecoder::Create(format);
    if (!decoder) std::abort();
  }
  return *decoder;
}

void CheckFrame(const Size& size, std::span<const std::uint8_t> bytes) {
  const auto result = DecoderFor(size).Decode(bytes);
  const auto* frame = std::get_if<DecodedFrame>(&result);
  if (!frame) return;
  if (!frame->yuy2.empty() || frame->cameraJpeg.size() > bytes.size() || frame->wholeJpeg.empty()) std::abort();
  const auto passed = ReadJpegLayout(frame->wholeJpeg);
  if (!passed || !passed->hasHuffmanTables || !IsDecodableFrameOfSize(*passed, size.width, size.height)) std::abort();
}

void CheckConverterDecoder(const Size& size, std::span<const std::uint8_t> bytes) {
  static const std::unique_ptr<JpegDecoder> decoder = JpegDecoder::Create();
  (void)decoder->Decode(bytes, size.width, size.height);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const Size& picture = kSizes[data[0] % std::size(kSizes)];
  const std::span<const std::uint8_t> bytes(data + 1, size - 1);
  CheckLayout(bytes);
  CheckFrame(picture, bytes);
  CheckConverterDecoder(picture, bytes);
  return 0;
}
