// JpegEncoder: uncompressed pictures (YUY2, I420, bottom-up or top-down BGR24) to baseline JPEG
// with libjpeg-turbo, at a quality from 1 to 100.
//
// YUY2 and I420 are video range (BT.601, Y' 16-235), as cameras and the colour converter give
// them, while JPEG is full range: they are stretched to full range (full_range.h) on their way
// into the plane buffers. YUY2 is split into 4:2:2 planes in that same pass, which is
// libjpeg-turbo's quickest path from packed YUV. BGR24 is full range already and goes in as it
// is. The output buffer and the plane buffers are kept and reused, so a run of stills of one size
// allocates nothing after the first.
// Lifetime: owns its compressor handle and buffers. Threads: one thread at a time.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "platform/win/types.h"

namespace ombrix::media::still {

enum class RawLayout { Yuy2, I420, Bgr24 };

struct RawPicture {
  RawLayout layout;
  int width;
  int height;                   // rows, always positive
  bool bottomUp;                // rows stored last first (BGR24 only)
  std::span<const BYTE> bytes;  // at least RawPictureBytes(layout, width, height)
};

// Bytes of a picture of this layout and size (BGR24 rows padded to 4 bytes), or 0 when the size
// does not suit the layout (not positive, above 65535, an odd width for YUY2, odd sizes for I420).
size_t RawPictureBytes(RawLayout layout, int width, int height);

class JpegEncoder {
 public:
  JpegEncoder();
  ~JpegEncoder();
  JpegEncoder(const JpegEncoder&) = delete;
  JpegEncoder& operator=(const JpegEncoder&) = delete;

  // Compresses picture. On success *jpeg views the encoder's buffer until the next Encode or the
  // encoder's end. E_INVALIDARG for a quality outside 1-100, a size the layout does not take or
  // too few bytes; E_OUTOFMEMORY; E_FAIL when libjpeg-turbo fails. On failure *jpeg is empty.
  HRESULT Encode(const RawPicture& picture, int quality, std::span<const BYTE>* jpeg);

 private:
  struct HandleDeleter {
    void operator()(void* handle) const;
  };
  struct BufferDeleter {
    void operator()(unsigned char* buffer) const;
  };

  bool EnsureOutputCapacity(unsigned long bytes);
  // The plane buffer, at least bytes long; null when out of memory.
  BYTE* PlaneBuffer(size_t bytes);
  HRESULT CompressPlanes(const RawPicture& picture, int subsampling, const unsigned char* planes[3], int quality,
                         unsigned long* size);
  HRESULT EncodeYuy2(const RawPicture& picture, int quality, unsigned long* size);
  HRESULT EncodeI420(const RawPicture& picture, int quality, unsigned long* size);
  HRESULT EncodeBgr24(const RawPicture& picture, int quality, unsigned long* size);

  std::unique_ptr<void, HandleDeleter> handle_;
  std::unique_ptr<unsigned char, BufferDeleter> output_;
  unsigned long outputCapacity_ = 0;
  std::vector<BYTE> planes_;  // Y, U and V planes, full range
};

}  // namespace ombrix::media::still
