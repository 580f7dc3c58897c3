/*
 * Turns a raw picture into a JPEG held in the encoder's own output buffer. Encode checks the
 * picture against RawPictureBytes, makes the compressor on first use, grows the output buffer and
 * then picks a routine by layout. The two YUV routines fill the shared plane buffer with
 * full-range samples and finish in CompressPlanes; the BGR one hands the caller's bytes straight
 * to the library. Handle, output and planes are shared by successive calls, so each Encode
 * overwrites the previous result.
 */
#include "media/filters/still_sink/jpeg_encoder.h"

#include <turbojpeg.h>

#include <new>

#include "media/filters/still_sink/full_range.h"

namespace ombrix::media::still {
namespace {

constexpr int kMaxSide = 65535;  // JPEG's own limit

bool Even(int n) { return n % 2 == 0; }

// Rounds a row up to a multiple of 4: width 5 gives 15 bytes, plus 3 is 18, masked down to 16.
size_t Bgr24Stride(int width) { return (static_cast<size_t>(width) * 3 + 3) & ~size_t{3}; }

}  // namespace

size_t RawPictureBytes(RawLayout layout, int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return 0;
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  switch (layout) {
    case RawLayout::Yuy2:
      return Even(width) ? pixels * 2 : 0;
    case RawLayout::I420:
      // Both sides must be even for each chroma plane to be exactly a quarter of the luma: 4x2
      // takes 8 + 2 + 2 = 12 bytes.
      return Even(width) && Even(height) ? pixels + pixels / 2 : 0;
    case RawLayout::Bgr24:
      return Bgr24Stride(width) * static_cast<size_t>(height);
  }
  // Reached by a layout value outside the enum; the 0 makes Encode refuse it before it indexes its
  // table.
  return 0;
}

void JpegEncoder::HandleDeleter::operator()(void* handle) const { tjDestroy(handle); }
void JpegEncoder::BufferDeleter::operator()(unsigned char* buffer) const { tjFree(buffer); }

JpegEncoder::JpegEncoder() = default;
JpegEncoder::~JpegEncoder() = default;

HRESULT JpegEncoder::Encode(const RawPicture& picture, int quality, std::span<const BYTE>* jpeg) {
  if (!jpeg) return E_POINTER;
  *jpeg = {};
  const size_t needed = RawPictureBytes(picture.layout, picture.width, picture.height);
  if (quality < 1 || quality > 100 || needed == 0 || picture.bytes.size() < needed) return E_INVALIDARG;
  if (!handle_) {
    handle_.reset(tjInitCompress());
    if (!handle_) return E_OUTOFMEMORY;
  }
  // The worst case of every subsampling, so NOREALLOC never runs out.
  if (!EnsureOutputCapacity(tjBufSize(picture.width, picture.height, TJSAMP_444))) return E_OUTOFMEMORY;

  using Encoder = HRESULT (JpegEncoder::*)(const RawPicture&, int, unsigned long*);
  // Indexed by the RawLayout value, so the entries must stay in the enum's order.
  static constexpr Encoder kEncoders[] = {
      &JpegEncoder::EncodeYuy2,  // RawLayout::Yuy2
      &JpegEncoder::EncodeI420,  // RawLayout::I420
      &JpegEncoder::EncodeBgr24, // RawLayout::Bgr24
  };
  unsigned long size = 0;
  HRESULT hr = (this->*kEncoders[static_cast<int>(picture.layout)])(picture, quality, &size);
  if (FAILED(hr)) return hr;
  *jpeg = {output_.get(), size};
  return S_OK;
}

bool JpegEncoder::EnsureOutputCapacity(unsigned long bytes) {
  if (bytes <= outputCapacity_) return true;
  output_.reset(tjAlloc(static_cast<int>(bytes)));
  // The buffer only grows. After a failed allocation the capacity falls to 0 along with the lost
  // buffer, so the next call allocates again instead of writing through null.
  outputCapacity_ = output_ ? bytes : 0;
  return output_ != nullptr;
}

HRESULT JpegEncoder::CompressPlanes(const RawPicture& picture, int subsampling, const unsigned char* planes[3],
                                    int quality, unsigned long* size) {
  unsigned char* output = output_.get();
  *size = outputCapacity_;
  // The null strides tell the library that rows are packed with no padding, as the callers lay
  // them out. On entry size is the buffer's capacity, on return the length of the JPEG.
  int rc = tjCompressFromYUVPlanes(handle_.get(), planes, picture.width, nullptr, picture.height, subsampling,
                                   &output, size, quality, TJFLAG_NOREALLOC);
  return rc == 0 ? S_OK : E_FAIL;
}

BYTE* JpegEncoder::PlaneBuffer(size_t bytes) {
  try {
    planes_.resize(bytes);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return planes_.data();
}

HRESULT JpegEncoder::EncodeYuy2(const RawPicture& picture, int quality, unsigned long* size) {
  const size_t lumaBytes = static_cast<size_t>(picture.width) * picture.height;
  // Also the number of pixel pairs, which is what the split takes: 4x2 has 8 luma bytes, 4 pairs,
  // and so 4 bytes each of U and V.
  const size_t chromaBytes = lumaBytes / 2;
  BYTE* y = PlaneBuffer(lumaBytes + 2 * chromaBytes);
  if (!y) return E_OUTOFMEMORY;
  BYTE* u = y + lumaBytes;
  BYTE* v = u + chromaBytes;
  SplitYuy2ToFullRange(picture.bytes.data(), chromaBytes, y, u, v);
  const unsigned char* planes[3] = {y, u, v};
  return CompressPlanes(picture, TJSAMP_422, planes, quality, size);
}

HRESULT JpegEncoder::EncodeI420(const RawPicture& picture, int quality, unsigned long* size) {
  const size_t lumaBytes = static_cast<size_t>(picture.width) * picture.height;
  const size_t chromaBytes = lumaBytes / 4;
  BYTE* y = PlaneBuffer(lumaBytes + 2 * chromaBytes);
  if (!y) return E_OUTOFMEMORY;
  const BYTE* source = picture.bytes.data();
  StretchLumaToFullRange(source, y, lumaBytes);
  // U and V lie next to each other in source and destination alike, so one call covers both
  // planes.
  StretchChromaToFullRange(source + lumaBytes, y + lumaBytes, 2 * chromaBytes);  // U then V
  const unsigned char* planes[3] = {y, y + lumaBytes, y + lumaBytes + chromaBytes};
  return CompressPlanes(picture, TJSAMP_420, planes, quality, size);
}

HRESULT JpegEncoder::EncodeBgr24(const RawPicture& picture, int quality, unsigned long* size) {
  unsigned char* output = output_.get();
  *size = outputCapacity_;
  // Row order is handled here alone; the planar routines do not look at bottomUp.
  const int flags = TJFLAG_NOREALLOC | (picture.bottomUp ? TJFLAG_BOTTOMUP : 0);
  int rc = tjCompress2(handle_.get(), picture.bytes.data(), picture.width, static_cast<int>(Bgr24Stride(picture.width)),
                       picture.height, TJPF_BGR, &output, size, TJSAMP_422, quality, flags);
  return rc == 0 ? S_OK : E_FAIL;
}

}  // namespace ombrix::media::still
