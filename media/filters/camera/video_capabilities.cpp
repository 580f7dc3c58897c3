#include "media/filters/camera/video_capabilities.h"

#include <algorithm>
#include <cstring>

#include "media/base/clock.h"

namespace ombrix::media::camera {
namespace {

constexpr REFERENCE_TIME k30Fps = kInterval30Fps;
constexpr REFERENCE_TIME k15Fps = kInterval15Fps;
constexpr DWORD kYuy2FourCc = 0x32595559;  // "YUY2" read little-endian
constexpr WORD kYuy2Bits = 16;

constexpr VideoCapability kStreaming[] = {
    {640, 480, k30Fps},  {320, 240, k30Fps}, {320, 240, k15Fps},   {176, 144, k30Fps},
    {176, 144, k15Fps}, {1280, 720, k30Fps}, {1920, 1080, k30Fps},
};
constexpr VideoCapability kStill[] = {
    {640, 480, k30Fps}, {320, 240, k30Fps}, {176, 144, k30Fps}, {1280, 720, k30Fps}, {1920, 1080, k30Fps},
};

DWORD BitRate(const VideoCapability& c) {
  return static_cast<DWORD>(static_cast<LONGLONG>(c.width) * c.height * kYuy2Bits * UNITS_PER_SECOND / c.frameInterval);
}

}  // namespace

std::span<const VideoCapability> Capabilities(CapabilityList list) {
  if (list == CapabilityList::Still) return kStill;
  return kStreaming;
}

HRESULT MediaTypeOf(const VideoCapability& capability, MediaType* out) {
  VIDEOINFOHEADER info{};
  info.rcSource = {0, 0, capability.width, capability.height};
  info.rcTarget = info.rcSource;
  info.dwBitRate = BitRate(capability);
  info.AvgTimePerFrame = capability.frameInterval;
  BITMAPINFOHEADER& bitmap = info.bmiHeader;
  bitmap.biSize = sizeof(BITMAPINFOHEADER);
  bitmap.biWidth = capability.width;
  bitmap.biHeight = capability.height;
  bitmap.biPlanes = 1;
  bitmap.biBitCount = kYuy2Bits;
  bitmap.biCompression = kYuy2FourCc;
  bitmap.biSizeImage = static_cast<DWORD>(FrameBytes(capability));

  AM_MEDIA_TYPE mt{};
  mt.majortype = MEDIATYPE_Video;
  mt.subtype = MEDIASUBTYPE_YUY2;
  mt.bFixedSizeSamples = TRUE;
  mt.bTemporalCompression = FALSE;
  mt.lSampleSize = bitmap.biSizeImage;
  mt.formattype = FORMAT_VideoInfo;
  mt.cbFormat = sizeof(info);
  mt.pbFormat = reinterpret_cast<BYTE*>(&info);
  return out->Set(mt);  // copies the block onto the task allocator
}

void FillConfigCaps(const VideoCapability& capability, VIDEO_STREAM_CONFIG_CAPS* caps) {
  std::memset(caps, 0, sizeof(*caps));
  const SIZE size{capability.width, capability.height};
  caps->guid = FORMAT_VideoInfo;
  caps->InputSize = size;
  caps->MinCroppingSize = size;
  caps->MaxCroppingSize = size;
  caps->CropGranularityX = caps->CropGranularityY = 1;
  caps->CropAlignX = caps->CropAlignY = 1;
  caps->MinOutputSize = size;
  caps->MaxOutputSize = size;
  caps->OutputGranularityX = caps->OutputGranularityY = 1;
  caps->MinFrameInterval = caps->MaxFrameInterval = capability.frameInterval;
  caps->MinBitsPerSecond = caps->MaxBitsPerSecond = static_cast<LONG>(BitRate(capability));
}

std::optional<VideoCapability> MatchCapability(CapabilityList list, const AM_MEDIA_TYPE& mt) {
  return MatchCapability(Capabilities(list), mt);
}

std::optional<VideoCapability> MatchCapability(std::span<const VideoCapability> list, const AM_MEDIA_TYPE& mt) {
  if (mt.majortype != MEDIATYPE_Video || mt.subtype != MEDIASUBTYPE_YUY2 || mt.formattype != FORMAT_VideoInfo ||
      !mt.pbFormat || mt.cbFormat < sizeof(VIDEOINFOHEADER))
    return std::nullopt;
  VIDEOINFOHEADER info;
  std::memcpy(&info, mt.pbFormat, sizeof(info));  // the block need not be aligned
  for (const VideoCapability& c : list) {
    if (info.bmiHeader.biWidth != c.width || info.bmiHeader.biHeight != c.height) continue;
    if (info.AvgTimePerFrame == 0 || info.AvgTimePerFrame == c.frameInterval) return c;
  }
  return std::nullopt;
}

std::vector<REFERENCE_TIME> IntervalsOfSize(std::span<const VideoCapability> list, int width, int height) {
  std::vector<REFERENCE_TIME> intervals;
  for (const VideoCapability& c : list)
    if (c.width == width && c.height == height) intervals.push_back(c.frameInterval);
  std::sort(intervals.begin(), intervals.end());
  return intervals;
}

}  // namespace ombrix::media::camera
