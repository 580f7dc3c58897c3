// Media types and the identifiers that describe a stream: major types, subtypes, format blocks,
// pin categories, filter states and pin directions.
//
// AM_MEDIA_TYPE records and their format blocks travel between filters and the application on
// the task allocator (the framework's helpers are in media/filter_base/media_type.h). Header only.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/guid.h"
#include "platform/win/types.h"

// A window handle as the media interfaces carry it (pointer-sized).
using OAHWND = LONG_PTR;
// A filter state as IMediaControl::GetState reports it.
using OAFilterState = LONG;
// Seconds as a floating-point number (IBasicVideo::get_AvgTimePerFrame).
using REFTIME = double;

enum FILTER_STATE : LONG { State_Stopped = 0, State_Paused = 1, State_Running = 2 };
enum PIN_DIRECTION : LONG { PINDIR_INPUT = 0, PINDIR_OUTPUT = 1 };

struct AM_MEDIA_TYPE {
  GUID majortype;
  GUID subtype;
  BOOL bFixedSizeSamples;
  BOOL bTemporalCompression;
  ULONG lSampleSize;
  GUID formattype;
  IUnknown* pUnk;  // owned reference, or null
  ULONG cbFormat;
  BYTE* pbFormat;  // cbFormat bytes on the task allocator, or null
};

// The wave format block. Packed as on the original platform: 18 bytes, extra bytes follow it.
#pragma pack(push, 1)
struct WAVEFORMATEX {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
  WORD cbSize;  // bytes of format-specific data after the structure
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18);

constexpr WORD WAVE_FORMAT_PCM = 0x0001;
constexpr WORD WAVE_FORMAT_GSM610 = 0x0031;

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  // negative for top-down pictures
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct VIDEOINFOHEADER {
  RECT rcSource;
  RECT rcTarget;
  DWORD dwBitRate;
  DWORD dwBitErrorRate;
  REFERENCE_TIME AvgTimePerFrame;  // 100-ns units
  BITMAPINFOHEADER bmiHeader;
};
static_assert(sizeof(VIDEOINFOHEADER) == 88);

// What GetStreamCaps writes into its caller's capability buffer for a video pin.
struct VIDEO_STREAM_CONFIG_CAPS {
  GUID guid;
  ULONG VideoStandard;
  SIZE InputSize;
  SIZE MinCroppingSize;
  SIZE MaxCroppingSize;
  int CropGranularityX;
  int CropGranularityY;
  int CropAlignX;
  int CropAlignY;
  SIZE MinOutputSize;
  SIZE MaxOutputSize;
  int OutputGranularityX;
  int OutputGranularityY;
  int StretchTapsX;
  int StretchTapsY;
  int ShrinkTapsX;
  int ShrinkTapsY;
  LONGLONG MinFrameInterval;
  LONGLONG MaxFrameInterval;
  LONG MinBitsPerSecond;
  LONG MaxBitsPerSecond;
};
static_assert(sizeof(VIDEO_STREAM_CONFIG_CAPS) == 128);

// What GetStreamCaps writes into its caller's capability buffer for an audio pin.
struct AUDIO_STREAM_CONFIG_CAPS {
  GUID guid;
  ULONG MinimumChannels;
  ULONG MaximumChannels;
  ULONG ChannelsGranularity;
  ULONG MinimumBitsPerSample;
  ULONG MaximumBitsPerSample;
  ULONG BitsPerSampleGranularity;
  ULONG MinimumSampleFrequency;
  ULONG MaximumSampleFrequency;
  ULONG SampleFrequencyGranularity;
};
static_assert(sizeof(AUDIO_STREAM_CONFIG_CAPS) == 52);

// The capability buffer a caller hands GetStreamCaps: either caps structure fits.
inline constexpr size_t STREAM_CONFIG_CAPS_BYTES = 128;
static_assert(sizeof(VIDEO_STREAM_CONFIG_CAPS) <= STREAM_CONFIG_CAPS_BYTES &&
              sizeof(AUDIO_STREAM_CONFIG_CAPS) <= STREAM_CONFIG_CAPS_BYTES);

// Major types.
inline constexpr GUID MEDIATYPE_Video = MakeGuid("{73646976-0000-0010-8000-00AA00389B71}");
inline constexpr GUID MEDIATYPE_Audio = MakeGuid("{73647561-0000-0010-8000-00AA00389B71}");
inline constexpr GUID MEDIATYPE_Stream = MakeGuid("{E436EB83-524F-11CE-9F53-0020AF0BA770}");

// Subtypes: the first four bytes spell the FourCC.
inline constexpr GUID MEDIASUBTYPE_YUY2 = MakeGuid("{32595559-0000-0010-8000-00AA00389B71}");
inline constexpr GUID MEDIASUBTYPE_MJPG = MakeGuid("{47504A4D-0000-0010-8000-00AA00389B71}");
inline constexpr GUID MEDIASUBTYPE_I420 = MakeGuid("{30323449-0000-0010-8000-00AA00389B71}");
inline constexpr GUID MEDIASUBTYPE_WMV2 = MakeGuid("{32564D57-0000-0010-8000-00AA00389B71}");
inline constexpr GUID MEDIASUBTYPE_PCM = MakeGuid("{00000001-0000-0010-8000-00AA00389B71}");
inline constexpr GUID MEDIASUBTYPE_RGB24 = MakeGuid("{E436EB7D-524F-11CE-9F53-0020AF0BA770}");
inline constexpr GUID MEDIASUBTYPE_RGB32 = MakeGuid("{E436EB7E-524F-11CE-9F53-0020AF0BA770}");
inline constexpr GUID MEDIASUBTYPE_Asf = MakeGuid("{3DB80F90-9412-11D1-ADED-0000F8754B99}");

// The output type ICaptureGraphBuilder2::SetOutputFileName takes for an ASF file.
inline constexpr GUID GUID_AsfOutputType = MakeGuid("{4F4BA16C-CCB0-4D23-B1E8-672C7DFE4A02}");
// Major types the ASF multiplexer's input pins prefer (video and audio), as FindPin matches them.
inline constexpr GUID MEDIATYPE_AsfMuxVideoInput = MakeGuid("{28E3A27D-5F48-4700-913B-4986608C8A8B}");
inline constexpr GUID MEDIATYPE_AsfMuxAudioInput = MakeGuid("{451EFE59-3BBD-43C7-9E67-511A835FA7F1}");

// Format block types.
inline constexpr GUID FORMAT_VideoInfo = MakeGuid("{05589F80-C356-11CE-BF01-00AA0055595A}");
inline constexpr GUID FORMAT_WaveFormatEx = MakeGuid("{05589F81-C356-11CE-BF01-00AA0055595A}");
inline constexpr GUID FORMAT_None = MakeGuid("{0F6417D6-C318-11D0-A43F-00A0C9223196}");

// Pin categories of capture filters.
inline constexpr GUID PIN_CATEGORY_CAPTURE = MakeGuid("{FB6C4281-0353-11D1-905F-0000C0CC16BA}");
inline constexpr GUID PIN_CATEGORY_PREVIEW = MakeGuid("{FB6C4282-0353-11D1-905F-0000C0CC16BA}");
inline constexpr GUID PIN_CATEGORY_STILL = MakeGuid("{FB6C428A-0353-11D1-905F-0000C0CC16BA}");

// Search directions of ICaptureGraphBuilder2::FindInterface, given in place of a category.
inline constexpr GUID LOOK_UPSTREAM_ONLY = MakeGuid("{AC798BE0-98E3-11D1-B3F1-00AA003761C5}");
inline constexpr GUID LOOK_DOWNSTREAM_ONLY = MakeGuid("{AC798BE1-98E3-11D1-B3F1-00AA003761C5}");
