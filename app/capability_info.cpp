/*
 * Reads one capability of a stream through g_CaptureFramework and turns it into the text of a list
 * entry. GetCapabilityInfo gets the media type from ReadStreamCapability and copies plain values
 * out of it, so a filled CapabilityInfo does not depend on the media type afterwards.
 * CapabilityEntryText works from such a struct alone.
 */
#include "app/capability_info.h"

#include "capture/capture_framework.h"
#include "media/base/clock.h"
#include "platform/win/format.h"

namespace {

struct SubtypeLabel {
  const GUID* subtype;
  const WCHAR* label;
};
constexpr SubtypeLabel kSubtypeLabels[] = {
    {&MEDIASUBTYPE_YUY2, u"YUY2"},
    {&MEDIASUBTYPE_MJPG, u"MJPG"},
};

const WCHAR* LabelOf(const GUID& subtype) {
  for (const SubtypeLabel& entry : kSubtypeLabels)
    if (*entry.subtype == subtype) return entry.label;
  return u"Unknown";
}

}  // namespace

HRESULT GetCapabilityInfo(StreamType stream, CapabilityInfo* info, DWORD index) {
  MediaTypePtr mt;
  const HRESULT hr = ombrix::app::ReadStreamCapability(stream, index, mt);
  if (FAILED(hr)) return hr;
  const VIDEOINFOHEADER* header = VideoHeaderOf(mt.get());
  if (!header) return E_FAIL;
  info->nIndex = index;
  info->lWidth = header->bmiHeader.biWidth;
  info->lHeight = header->bmiHeader.biHeight;
  info->rtAvgTimePerFrame = header->AvgTimePerFrame;
  info->guidSubtype = mt->subtype;
  return hr;
}

namespace ombrix::app {

HRESULT ReadStreamCapability(StreamType stream, DWORD index, MediaTypePtr& out) {
  AM_MEDIA_TYPE* raw = nullptr;
  BYTE caps[STREAM_CONFIG_CAPS_BYTES];
  const HRESULT hr = g_CaptureFramework.GetStreamCaps(stream, static_cast<int>(index), &raw, caps);
  // Done before the status is looked at, so out drops its earlier media type even when the call
  // fails.
  out.reset(raw);
  return hr;
}

int FramesPerSecond(REFERENCE_TIME avgTimePerFrame) {
  if (avgTimePerFrame <= 0) return 0;
  const REFERENCE_TIME milliseconds = avgTimePerFrame / UNITS_PER_MILLISECOND;
  // Whole milliseconds would be a zero divisor here: 5000 units (0.5 ms) give 10,000,000 / 5000 =
  // 2000.
  if (milliseconds == 0) return static_cast<int>(UNITS_PER_SECOND / avgTimePerFrame);
  return static_cast<int>(1000 / milliseconds);
}

std::u16string CapabilityEntryText(const CapabilityInfo& info) {
  // The height keeps its sign, so a top-down picture reads like "640x-480".
  return FormatWide(u"%dx%d %s @ %d fps", info.lWidth, info.lHeight, LabelOf(info.guidSubtype),
                    FramesPerSecond(info.rtAvgTimePerFrame));
}

}  // namespace ombrix::app
