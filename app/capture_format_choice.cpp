#include "app/capture_format_choice.h"

#include "app/app_globals.h"
#include "platform/kernel/debug_output.h"

MediaTypePtr g_pCaptureMediaType;
MediaTypePtr g_pStillMediaType;

namespace {

constexpr size_t kCapsBytes = 128;

// What a target stream's choice goes into.
struct FormatTarget {
  StreamType stream;
  MediaTypePtr* chosen;
  const DWORD* capabilityCount;
  const WCHAR* foundFormat;  // the line for a size match, with width and height
};
const FormatTarget kTargets[] = {
    {STREAM_CAPTURE, &g_pCaptureMediaType, &g_NumofCaptureResolutions, u"Found Video Profile %lu,%lu\r\n"},
    {STREAM_STILL, &g_pStillMediaType, &g_NumofStillResolutions, u"Found Still Profile %lu,%lu\r\n"},
};

const FormatTarget* TargetOf(StreamType stream) {
  for (const FormatTarget& target : kTargets)
    if (target.stream == stream) return &target;
  return nullptr;
}

HRESULT ReadCapability(StreamType stream, DWORD index, MediaTypePtr& out) {
  AM_MEDIA_TYPE* raw = nullptr;
  BYTE caps[kCapsBytes];
  const HRESULT hr = g_CaptureFramework.GetStreamCaps(stream, static_cast<int>(index), &raw, caps);
  out.reset(raw);
  return hr;
}

const BITMAPINFOHEADER* BitmapOf(const MediaTypePtr& mt) {
  if (!mt || !mt->pbFormat || mt->cbFormat < sizeof(VIDEOINFOHEADER)) return nullptr;
  return &reinterpret_cast<const VIDEOINFOHEADER*>(mt->pbFormat)->bmiHeader;
}

bool SameSize(const BITMAPINFOHEADER& a, const BITMAPINFOHEADER& b) {
  return a.biWidth == b.biWidth && a.biHeight == b.biHeight;
}

// The first capability of target of the wanted size, or null; unreadable ones are skipped.
MediaTypePtr FindSameSize(const FormatTarget& target, const BITMAPINFOHEADER& wanted) {
  for (DWORD i = 0; i < *target.capabilityCount; ++i) {
    MediaTypePtr candidate;
    if (FAILED(ReadCapability(target.stream, i, candidate))) continue;
    const BITMAPINFOHEADER* bitmap = BitmapOf(candidate);
    if (!bitmap || !SameSize(*bitmap, wanted)) continue;
    NKDbgPrintfW(target.foundFormat, bitmap->biWidth, bitmap->biHeight);
    return candidate;
  }
  return nullptr;
}

}  // namespace

HRESULT SelectMatchingFormat(StreamType target, DWORD index, StreamType source) {
  const FormatTarget* chosen = TargetOf(target);
  if (!chosen) return E_INVALIDARG;
  MediaTypePtr sourceType;
  const HRESULT hr = ReadCapability(source, index, sourceType);
  if (FAILED(hr)) return hr;

  if (target == source) {
    *chosen->chosen = std::move(sourceType);
  } else if (const BITMAPINFOHEADER* wanted = BitmapOf(sourceType)) {
    *chosen->chosen = FindSameSize(*chosen, *wanted);
  } else {
    chosen->chosen->reset();
  }
  return hr;
}
