/*
 * Keeps the media types chosen for the capture and still streams. SelectMatchingFormat looks up
 * the target's row in kTargets, reads the source capability, then either moves that media type
 * into the row's slot or searches the target's own capabilities for the same size. The searches
 * depend on the capability counts in the shell's globals, so those must be set first.
 */
#include "app/capture_format_choice.h"

#include "app/app_globals.h"
#include "app/capability_info.h"
#include "platform/kernel/debug_output.h"

MediaTypePtr g_pCaptureMediaType;
MediaTypePtr g_pStillMediaType;

namespace {

using ombrix::app::ReadStreamCapability;

// What a target stream's choice goes into.
struct FormatTarget {
  StreamType stream;
  MediaTypePtr* chosen;
  // A pointer, so each search reads the count as it is then, not as it was when the table was
  // built.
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

const BITMAPINFOHEADER* BitmapOf(const MediaTypePtr& mt) {
  const VIDEOINFOHEADER* header = VideoHeaderOf(mt.get());
  return header ? &header->bmiHeader : nullptr;
}

bool SameSize(const BITMAPINFOHEADER& a, const BITMAPINFOHEADER& b) {
  // Heights are compared with their sign: 640x480 does not match 640x-480.
  return a.biWidth == b.biWidth && a.biHeight == b.biHeight;
}

// The first capability of target of the wanted size, or null; unreadable ones are skipped.
MediaTypePtr FindSameSize(const FormatTarget& target, const BITMAPINFOHEADER& wanted) {
  for (DWORD i = 0; i < *target.capabilityCount; ++i) {
    MediaTypePtr candidate;
    if (FAILED(ReadStreamCapability(target.stream, i, candidate))) continue;
    const BITMAPINFOHEADER* bitmap = BitmapOf(candidate);
    if (!bitmap || !SameSize(*bitmap, wanted)) continue;
    NKDbgPrintfW(target.foundFormat, bitmap->biWidth, bitmap->biHeight);
    return candidate;
  }
  return nullptr;
}

}  // namespace

HRESULT SelectMatchingFormat(StreamType target, DWORD index, StreamType source) {
  const FormatTarget* slot = TargetOf(target);
  if (!slot) return E_INVALIDARG;
  MediaTypePtr sourceType;
  const HRESULT hr = ReadStreamCapability(source, index, sourceType);
  // Returns before the slot is touched, which keeps the earlier choice.
  if (FAILED(hr)) return hr;

  if (target == source) {
    *slot->chosen = std::move(sourceType);
  } else if (const BITMAPINFOHEADER* wanted = BitmapOf(sourceType)) {
    *slot->chosen = FindSameSize(*slot, *wanted);
  } else {
    // A source without a video header has no size to match, so the old choice is dropped and the
    // successful read is still returned.
    slot->chosen->reset();
  }
  return hr;
}
