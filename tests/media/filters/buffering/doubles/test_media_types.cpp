/*
 * Builds complete media types for tests. The two public builders each fill a format structure on
 * their own stack and hand it to Described, which wraps it in an AM_MEDIA_TYPE and turns that into
 * a MediaType. The sample size reaches it separately, so it has to agree with the sizes inside the
 * format block.
 */
#include "test_media_types.h"

namespace ombrix::media::testing {
namespace {

MediaType Described(const GUID& major, const GUID& subtype, const GUID& formatType, void* format, ULONG bytes,
                    ULONG sampleSize) {
  AM_MEDIA_TYPE mt{};
  mt.majortype = major;
  mt.subtype = subtype;
  mt.bFixedSizeSamples = TRUE;
  mt.lSampleSize = sampleSize;
  mt.formattype = formatType;
  mt.cbFormat = bytes;
  // The pointer is borrowed: the block stays in the caller's stack frame and is not freed here.
  mt.pbFormat = static_cast<BYTE*>(format);
  MediaType type;
  type.Set(mt);
  return type;
}

}  // namespace

MediaType VideoType(const GUID& subtype, int width, int height, REFERENCE_TIME frameInterval) {
  const bool yuy2 = subtype == MEDIASUBTYPE_YUY2;
  VIDEOINFOHEADER video{};
  video.AvgTimePerFrame = frameInterval;
  video.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  video.bmiHeader.biWidth = width;
  video.bmiHeader.biHeight = height;
  video.bmiHeader.biPlanes = 1;
  video.bmiHeader.biBitCount = yuy2 ? 16 : 12;
  video.bmiHeader.biCompression = subtype.Data1;  // the FourCC
  // I420 chroma planes round odd sizes up: 5x3 gives 15 + 2 * 3 * 2 = 27 bytes.
  const ULONG bytes = yuy2 ? static_cast<ULONG>(width * height * 2)
                           : static_cast<ULONG>(width * height + 2 * ((width + 1) / 2) * ((height + 1) / 2));
  video.bmiHeader.biSizeImage = bytes;
  return Described(MEDIATYPE_Video, subtype, FORMAT_VideoInfo, &video, sizeof video, bytes);
}

MediaType PcmType() {
  WAVEFORMATEX wave{};
  wave.wFormatTag = WAVE_FORMAT_PCM;
  wave.nChannels = 2;
  wave.nSamplesPerSec = 22050;
  wave.wBitsPerSample = 8;
  // One byte for each of two channels makes 2 bytes a frame, and 22050 * 2 = 44100 bytes a second.
  wave.nBlockAlign = 2;
  wave.nAvgBytesPerSec = 44100;
  return Described(MEDIATYPE_Audio, MEDIASUBTYPE_PCM, FORMAT_WaveFormatEx, &wave, sizeof wave, 2);
}

}  // namespace ombrix::media::testing
