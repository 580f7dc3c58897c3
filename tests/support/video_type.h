// VideoType: a complete VIDEOINFOHEADER media type for tests that need a plain uncompressed video
// type (2 bytes a pixel, fixed-size samples) and care only about its size, subtype and frame
// interval. Header only; any thread.
#pragma once

#include "media/filter_base/media_type.h"

namespace ombrix::test_support {

inline constexpr REFERENCE_TIME kFrameInterval = 333333;  // 30 frames a second

// The returned type owns a copy of its format block.
inline media::MediaType VideoType(LONG width, LONG height, const GUID& subtype = MEDIASUBTYPE_YUY2,
                                  REFERENCE_TIME interval = kFrameInterval) {
  VIDEOINFOHEADER vih{};
  vih.AvgTimePerFrame = interval;
  vih.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  vih.bmiHeader.biWidth = width;
  vih.bmiHeader.biHeight = height;
  vih.bmiHeader.biBitCount = 16;
  vih.bmiHeader.biSizeImage = static_cast<DWORD>(width * height * 2);
  AM_MEDIA_TYPE mt{};
  mt.majortype = MEDIATYPE_Video;
  mt.subtype = subtype;
  mt.formattype = FORMAT_VideoInfo;
  mt.bFixedSizeSamples = TRUE;
  mt.lSampleSize = vih.bmiHeader.biSizeImage;
  mt.cbFormat = sizeof(vih);
  mt.pbFormat = reinterpret_cast<BYTE*>(&vih);
  media::MediaType type;
  type.Set(mt);
  return type;
}

}  // namespace ombrix::test_support
