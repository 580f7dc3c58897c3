/*
 * Holds the fixed capability tables and converts capabilities to and from DirectShow media types.
 * One table of codings supplies the subtype, FourCC and bit count when MediaTypeOf builds a type,
 * and the subtype lookup when CapabilityDescribedBy reads one. MatchCapability reads a type that
 * way and then searches a list for it, so a type built from a listed capability finds its entry
 * again. Nothing here keeps mutable state.
 */
#include "media/filters/camera/video_capabilities.h"

#include <algorithm>
#include <cstring>

#include "media/base/clock.h"

namespace ombrix::media::camera {
namespace {

constexpr REFERENCE_TIME k30Fps = kInterval30Fps;
constexpr REFERENCE_TIME k15Fps = kInterval15Fps;
constexpr DWORD kYuy2FourCc = 0x32595559;  // "YUY2" read little-endian
constexpr DWORD kMjpgFourCc = 0x47504A4D;  // "MJPG" read little-endian
constexpr WORD kYuy2Bits = 16;
constexpr WORD kMjpgBits = 24;  // what a decoded JPEG frame holds

// What tells the codings apart in a media type.
struct CodingRow {
  FrameCoding coding;
  const GUID* subtype;
  DWORD fourCc;
  WORD bitCount;
};
constexpr CodingRow kCodings[] = {
    {FrameCoding::Yuy2, &MEDIASUBTYPE_YUY2, kYuy2FourCc, kYuy2Bits},
    {FrameCoding::Mjpg, &MEDIASUBTYPE_MJPG, kMjpgFourCc, kMjpgBits},
};

// RowOf indexes the table by enum value without searching, so a reordered row would give a type
// the wrong subtype and FourCC.
static_assert(kCodings[static_cast<int>(FrameCoding::Mjpg)].coding == FrameCoding::Mjpg, "rows in FrameCoding's order");

const CodingRow& RowOf(FrameCoding coding) { return kCodings[static_cast<int>(coding)]; }

const CodingRow* RowOfSubtype(const GUID& subtype) {
  for (const CodingRow& row : kCodings)
    if (*row.subtype == subtype) return &row;
  return nullptr;
}

// Coding and maxFrameBytes are left at their defaults, Yuy2 and 0. Order matters: a type with
// interval 0 takes the first entry of its size, so 320x240 resolves to 30 fps.
constexpr VideoCapability kStreaming[] = {
    {640, 480, k30Fps}, {320, 240, k30Fps},  {320, 240, k15Fps},   {176, 144, k30Fps},
    {176, 144, k15Fps}, {1280, 720, k30Fps}, {1920, 1080, k30Fps},
};
constexpr VideoCapability kStill[] = {
    {640, 480, k30Fps}, {320, 240, k30Fps}, {176, 144, k30Fps}, {1280, 720, k30Fps}, {1920, 1080, k30Fps},
};

// For MJPG the most it can be: every frame as large as the driver allows.
DWORD BitRate(const VideoCapability& c) {
  // Computed in 64 bits because the product below outgrows 32: 640x480 YUY2 is 4915200 bits a
  // frame, and at interval 333333 the rate comes to 147456147 bits a second. The interval is the
  // divisor, so it must not be 0.
  const LONGLONG bitsPerFrame =
      c.coding == FrameCoding::Mjpg ? 8LL * c.maxFrameBytes : static_cast<LONGLONG>(c.width) * c.height * kYuy2Bits;
  return static_cast<DWORD>(bitsPerFrame * UNITS_PER_SECOND / c.frameInterval);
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
  const CodingRow& coding = RowOf(capability.coding);
  BITMAPINFOHEADER& bitmap = info.bmiHeader;
  bitmap.biSize = sizeof(BITMAPINFOHEADER);
  bitmap.biWidth = capability.width;
  bitmap.biHeight = capability.height;
  bitmap.biPlanes = 1;
  bitmap.biBitCount = coding.bitCount;
  bitmap.biCompression = coding.fourCc;
  // 614400 for 640x480 YUY2; for MJPG it is maxFrameBytes, which CapabilityDescribedBy reads back
  // from this same field.
  bitmap.biSizeImage = static_cast<DWORD>(MostFrameBytes(capability));

  AM_MEDIA_TYPE mt{};
  mt.majortype = MEDIATYPE_Video;
  mt.subtype = *coding.subtype;
  // JPEG frames differ in length, so for MJPG lSampleSize below is an upper bound and not the size
  // of each sample.
  mt.bFixedSizeSamples = capability.coding == FrameCoding::Yuy2 ? TRUE : FALSE;
  mt.bTemporalCompression = FALSE;
  mt.lSampleSize = bitmap.biSizeImage;
  mt.formattype = FORMAT_VideoInfo;
  mt.cbFormat = sizeof(info);
  mt.pbFormat = reinterpret_cast<BYTE*>(&info);
  return out->Set(mt);  // copies the block onto the task allocator
}

// A capability is one size at one rate, so each minimum equals its maximum and a caller finds no
// range to choose from.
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

// Returns the list's own entry, not the description, so the caller gets the listed interval and
// maxFrameBytes even where mt gave 0 or another biSizeImage. Intervals must be equal to the unit:
// 333333 matches a 30 fps entry, 333334 does not.
std::optional<VideoCapability> MatchCapability(std::span<const VideoCapability> list, const AM_MEDIA_TYPE& mt) {
  const std::optional<VideoCapability> described = CapabilityDescribedBy(mt);
  if (!described) return std::nullopt;
  for (const VideoCapability& c : list) {
    // Height is compared with its sign, so a negative biHeight does not match a listed positive
    // one.
    if (c.coding != described->coding || c.width != described->width || c.height != described->height) continue;
    if (described->frameInterval == 0 || described->frameInterval == c.frameInterval) return c;
  }
  return std::nullopt;
}

std::optional<VideoCapability> CapabilityDescribedBy(const AM_MEDIA_TYPE& mt) {
  const CodingRow* coding = RowOfSubtype(mt.subtype);
  // The length and pointer tests must come before the copy below, which reads a whole
  // VIDEOINFOHEADER from the block.
  if (mt.majortype != MEDIATYPE_Video || !coding || mt.formattype != FORMAT_VideoInfo || !mt.pbFormat ||
      mt.cbFormat < sizeof(VIDEOINFOHEADER))
    return std::nullopt;
  VIDEOINFOHEADER info;
  std::memcpy(&info, mt.pbFormat, sizeof(info));  // the block need not be aligned
  const long maxFrameBytes = coding->coding == FrameCoding::Mjpg ? static_cast<long>(info.bmiHeader.biSizeImage) : 0;
  // Size and interval are passed on as found, even zero or negative; checking them against what is
  // offered is left to MatchCapability.
  return VideoCapability{info.bmiHeader.biWidth, info.bmiHeader.biHeight, info.AvgTimePerFrame, coding->coding,
                         maxFrameBytes};
}

std::vector<REFERENCE_TIME> IntervalsOfSize(std::span<const VideoCapability> list, int width, int height) {
  std::vector<REFERENCE_TIME> intervals;
  for (const VideoCapability& c : list)
    if (c.width == width && c.height == height) intervals.push_back(c.frameInterval);
  // std::unique drops only neighbouring duplicates, so the sort has to come first. It also puts
  // the fastest rate at the front, which GetMaxAvailableFrameRate relies on.
  std::sort(intervals.begin(), intervals.end());
  intervals.erase(std::unique(intervals.begin(), intervals.end()), intervals.end());  // a rate in two codings
  return intervals;
}

}  // namespace ombrix::media::camera
