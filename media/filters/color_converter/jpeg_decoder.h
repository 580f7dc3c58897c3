// Decodes one baseline JPEG at a time into YUV planes with TurboJPEG, keeping its decoder handle
// and plane buffer from one picture to the next.
//
// Lifetime: owned by a FrameConverter; the planes returned stay valid until the next Decode or
// the decoder's end. Threads: one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <variant>
#include <vector>

#include "media/filters/color_converter/convert_status.h"
#include "media/filters/color_converter/picture.h"

namespace ombrix::media {

// The chroma layouts a JPEG may use, named by their subsampling.
enum class JpegSampling { Yuv444, Yuv422, Yuv420, Gray, Yuv440, Yuv411 };

struct DecodedJpeg {
  JpegSampling sampling;
  ConstPicture planes;  // one plane for Gray, three otherwise; full-range YCbCr
};

class JpegDecoder {
 public:
  // Null when TurboJPEG cannot make a decoder (out of memory).
  static std::unique_ptr<JpegDecoder> Create();
  ~JpegDecoder();
  JpegDecoder(const JpegDecoder&) = delete;
  JpegDecoder& operator=(const JpegDecoder&) = delete;

  // Decodes jpeg, which must be width x height. Undecodable for a damaged or unsupported picture,
  // WrongSize when its header gives another size (nothing is decoded then).
  std::variant<DecodedJpeg, ConvertStatus> Decode(std::span<const std::uint8_t> jpeg, int width, int height);

 private:
  struct HandleCloser {
    void operator()(void* handle) const;
  };
  using Handle = std::unique_ptr<void, HandleCloser>;  // a tjhandle

  explicit JpegDecoder(Handle handle);

  Handle handle_;
  std::vector<std::uint8_t> buffer_;  // the planes of the last picture, one after another
};

}  // namespace ombrix::media
