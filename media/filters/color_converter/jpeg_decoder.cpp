/*
 * Decodes a JPEG into separate YUV planes laid one after another in a reused buffer. Decode reads
 * the header first and turns down unsupported layouts and unexpected sizes before it touches the
 * buffer. It then computes the plane offsets, grows the buffer if needed and lets TurboJPEG write
 * into it. The result only points into that buffer, so it must be used before the next Decode.
 */
#include "media/filters/color_converter/jpeg_decoder.h"

#include <turbojpeg.h>

#include <optional>
#include <utility>

namespace ombrix::media {
namespace {

constexpr std::pair<int, JpegSampling> kSamplings[] = {
    {TJSAMP_444, JpegSampling::Yuv444}, {TJSAMP_422, JpegSampling::Yuv422}, {TJSAMP_420, JpegSampling::Yuv420},
    {TJSAMP_GRAY, JpegSampling::Gray},  {TJSAMP_440, JpegSampling::Yuv440}, {TJSAMP_411, JpegSampling::Yuv411},
};

// A subsampling without a row in the table gives nullopt, which Decode reports as Undecodable.
std::optional<JpegSampling> SamplingOf(int subsampling) {
  for (const auto& [tj, sampling] : kSamplings) {
    if (tj == subsampling) return sampling;
  }
  return std::nullopt;
}

struct Header {
  int width = 0;
  int height = 0;
  int subsampling = 0;
  int colorspace = 0;
};

std::optional<Header> ReadHeader(tjhandle handle, std::span<const std::uint8_t> jpeg) {
  Header header;
  if (tjDecompressHeader3(handle, jpeg.data(), jpeg.size(), &header.width, &header.height, &header.subsampling,
                          &header.colorspace) != 0) {
    return std::nullopt;
  }
  return header;
}

// A damaged tail still gives a picture; TurboJPEG reports it as a warning, which is no reason to
// lose the frame.
bool Decoded(tjhandle handle, int result) { return result == 0 || tjGetErrorCode(handle) == TJERR_WARNING; }

}  // namespace

void JpegDecoder::HandleCloser::operator()(void* handle) const { tjDestroy(handle); }

std::unique_ptr<JpegDecoder> JpegDecoder::Create() {
  Handle handle(tjInitDecompress());
  if (!handle) return nullptr;
  return std::unique_ptr<JpegDecoder>(new JpegDecoder(std::move(handle)));
}

JpegDecoder::JpegDecoder(Handle handle) : handle_(std::move(handle)) {}

JpegDecoder::~JpegDecoder() = default;

std::variant<DecodedJpeg, ConvertStatus> JpegDecoder::Decode(std::span<const std::uint8_t> jpeg, int width,
                                                             int height) {
  if (jpeg.empty()) return ConvertStatus::Undecodable;
  const std::optional<Header> header = ReadHeader(handle_.get(), jpeg);
  if (!header) return ConvertStatus::Undecodable;
  const std::optional<JpegSampling> sampling = SamplingOf(header->subsampling);
  // Other colour spaces, such as RGB or CMYK, are refused, because the planes are handed on as
  // YCbCr or gray.
  if (!sampling || (header->colorspace != TJCS_YCbCr && header->colorspace != TJCS_GRAY)) {
    return ConvertStatus::Undecodable;
  }
  // Checked before any plane is sized, so the buffer is sized for the dimensions the caller
  // expects and not for whatever a header claims.
  if (header->width != width || header->height != height) return ConvertStatus::WrongSize;

  const int planeCount = *sampling == JpegSampling::Gray ? 1 : 3;
  std::size_t offsets[kMaxPlanes] = {};
  int strides[kMaxPlanes] = {};
  std::size_t total = 0;
  // Lays the planes end to end. For 640x480 at 4:2:0 the strides are 640, 320 and 320, the offsets
  // 0, 307200 and 384000, and the total 460800 bytes.
  for (int i = 0; i < planeCount; ++i) {
    strides[i] = tjPlaneWidth(i, width, header->subsampling);
    offsets[i] = total;
    total += tjPlaneSizeYUV(i, width, strides[i], height, header->subsampling);
  }
  // The buffer grows and never shrinks, so later pictures of the same layout need no allocation.
  // Growing may move it, which is why plane pointers are taken only afterwards.
  if (buffer_.size() < total) buffer_.resize(total);

  DecodedJpeg decoded{*sampling, {}};
  // TurboJPEG needs writable pointers while the returned view is read-only, so the same addresses
  // are kept in both forms.
  unsigned char* planes[kMaxPlanes] = {};
  for (int i = 0; i < planeCount; ++i) {
    planes[i] = buffer_.data() + offsets[i];
    decoded.planes.planes[i] = planes[i];
    decoded.planes.strides[i] = strides[i];
  }
  decoded.planes.bytes = total;
  const int result = tjDecompressToYUVPlanes(handle_.get(), jpeg.data(), jpeg.size(), planes, width, strides, height, 0);
  if (!Decoded(handle_.get(), result)) return ConvertStatus::Undecodable;
  return decoded;
}

}  // namespace ombrix::media
