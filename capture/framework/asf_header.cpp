// CCaptureFramework: the codec descriptions and descriptive attributes of the ASF header.
#include "capture/capture_framework.h"
#include "capture/framework/framework_steps.h"

using ombrix::capture::DebugLine;
using ombrix::capture::QueryObject;

namespace {

// Four character codes without a terminator, so sizeof gives the 4 bytes that AddCodecInfo is
// told.
constexpr BYTE kVideoCodecInfo[] = {'W', 'M', 'V', '2'};
constexpr BYTE kAudioCodecInfo[] = {0x01, 0x00};  // format tag 1 (PCM), little-endian

struct Attribute {
  const WCHAR* name;
  const WCHAR* value;
  DWORD length;  // bytes; 0 lets the multiplexer measure the terminated text
  const WCHAR* failure;
};
// The two explicit lengths include the terminator: "8.00.00.4486" has 12 characters, so (12 + 1) *
// 2 = 26 bytes, and "0.0.0.0000" has 10, so (10 + 1) * 2 = 22. Change the length together with the
// text.
constexpr Attribute kAttributes[] = {
    {u"title", u"Title of the ASF File", 0, u"CCaptureFramework: Setting the title attribute failed."},
    {u"author", u"Author of the ASF File", 0, u"CCaptureFramework: Setting the author attribute failed."},
    {u"copyright", u"Copyright of the ASF File", 0, u"CCaptureFramework: Setting the copyright attribute failed."},
    {u"description", u"Description of the ASF File", 0,
     u"CCaptureFramework: Setting the description attribute failed."},
    {u"rating", u"Rating of the ASF File", 0, u"CCaptureFramework: Setting the rating attribute failed."},
    {u"WMFSDKVersion", u"8.00.00.4486", 26, u"CCaptureFramework: Setting the WMFSDKVersion attribute failed."},
    {u"WMFSDKNeeded", u"0.0.0.0000", 22, u"CCaptureFramework: Setting the WMFSDKNeeded attribute failed."},
};

}  // namespace

// Needs the multiplexer, since the header is written through an interface of that filter. A codec
// entry is added only for a stream whose capture filter exists, while the attributes are written
// in either case. The first failure ends the work, and entries added before it are not taken back.
HRESULT CCaptureFramework::ConfigureASF() {
  if (!m_pMux) {
    DebugLine(u"CCaptureFramework: Core components needed for ConfigureASF unavailable.");
    return E_FAIL;
  }
  HRESULT hr = QueryObject(m_pMux, IID_IWMHeaderInfo3, m_pHeaderInfo);
  if (FAILED(hr)) {
    DebugLine(u"CCaptureFramework: Retrieving the WMHeaderInfo pointer failed.");
    return hr;
  }
  if (m_pVideoCapture) {
    hr = m_pHeaderInfo->AddCodecInfo(u"WMV2 Video", u"Professional", WMT_CODECINFO_VIDEO, sizeof kVideoCodecInfo,
                                     kVideoCodecInfo);
    if (FAILED(hr)) {
      DebugLine(u"CCaptureFramework: Adding WMVideo codec failed.");
      return hr;
    }
  }
  if (m_pAudioCapture) {
    hr = m_pHeaderInfo->AddCodecInfo(u"PCM", u"22.050 kHz, 8 Bit, Stereo", WMT_CODECINFO_AUDIO,
                                     sizeof kAudioCodecInfo, kAudioCodecInfo);
    if (FAILED(hr)) {
      DebugLine(u"CCaptureFramework: Adding WMAudio codec failed.");
      return hr;
    }
  }
  // Stream number 0 addresses the file as a whole rather than one stream. The index is an output
  // that is not used afterwards.
  for (const Attribute& a : kAttributes) {
    WORD index = 0;
    hr = m_pHeaderInfo->AddAttribute(0, a.name, &index, WMT_TYPE_STRING, 0, reinterpret_cast<const BYTE*>(a.value),
                                     a.length);
    if (FAILED(hr)) {
      DebugLine(a.failure);
      return hr;
    }
  }
  return hr;
}
