/*
 * Compares the framework's current formats with what the shell shows and logs.
 * SyncCaptureFormatIndex reads the capture format, then walks the capture capabilities until one
 * matches and stores its position; ReportStillFormat only logs.
 */
#include "app/capture_format_sync.h"

#include "app/app_globals.h"
#include "app/capability_info.h"
#include "capture/media_type_helpers.h"
#include "platform/kernel/debug_output.h"

BYTE g_CaptureFormatIndex = 0;

namespace {

// Top-down pictures have a negative height; the size is reported without the sign.
LONG AbsoluteHeight(LONG height) { return height < 0 ? static_cast<LONG>(0u - static_cast<ULONG>(height)) : height; }

bool SameFormat(const VIDEOINFOHEADER& a, const VIDEOINFOHEADER& b) {
  // All three must be equal, so 640x480 at 333333 units does not match 640x480 at 666666.
  return a.bmiHeader.biWidth == b.bmiHeader.biWidth && a.bmiHeader.biHeight == b.bmiHeader.biHeight &&
         a.AvgTimePerFrame == b.AvgTimePerFrame;
}

}  // namespace

HRESULT SyncCaptureFormatIndex() {
  AM_MEDIA_TYPE* raw = nullptr;
  HRESULT hr = g_CaptureFramework.GetFormat(STREAM_CAPTURE, &raw);
  // Takes the media type before the status check, so the early returns release it too.
  const MediaTypePtr current(raw);
  if (FAILED(hr)) return hr;
  const VIDEOINFOHEADER* format = VideoHeaderOf(current.get());
  if (!format) return E_FAIL;
  NKDbgPrintfW(u"Video Width = %d,Height = %d\r\n", format->bmiHeader.biWidth,
               AbsoluteHeight(format->bmiHeader.biHeight));

  for (DWORD i = 0; i < g_NumofCaptureResolutions; ++i) {
    MediaTypePtr capability;
    hr = ombrix::app::ReadStreamCapability(STREAM_CAPTURE, i, capability);
    // An unreadable capability is passed over, but its status stays in hr and is returned if it
    // was the last one tried.
    const VIDEOINFOHEADER* offered = SUCCEEDED(hr) ? VideoHeaderOf(capability.get()) : nullptr;
    if (offered && SameFormat(*offered, *format)) {
      g_CaptureFormatIndex = static_cast<BYTE>(i);
      break;
    }
  }
  return hr;
}

HRESULT ReportStillFormat() {
  AM_MEDIA_TYPE* raw = nullptr;
  const HRESULT hr = g_CaptureFramework.GetFormat(STREAM_STILL, &raw);
  const MediaTypePtr current(raw);
  if (FAILED(hr)) return hr;
  // Without a video header nothing is written and the successful status still goes back.
  if (const VIDEOINFOHEADER* format = VideoHeaderOf(current.get()))
    NKDbgPrintfW(u"Still Width = %d,Height = %d\r\n", format->bmiHeader.biWidth,
                 AbsoluteHeight(format->bmiHeader.biHeight));
  return hr;
}
