// CCaptureFramework: the camera's image (video-proc-amp) and camera-head (camera-control)
// properties, forwarded unchanged to the capture filter's interfaces.
#include "capture/capture_framework.h"
#include "capture/framework/framework_steps.h"
#include "platform/kernel/last_error.h"

using ombrix::capture::DebugLine;
using ombrix::capture::ReportIfFailed;

namespace {

// What each set's failures say, by selector.
struct PropertySetTexts {
  const WCHAR* rangeFailed;
  const WCHAR* valueFailed;
  // Fills the %s in both lines that SetPropertyValue writes on failure.
  const WCHAR* setName;  // as the write failure lines name the set
};
// Indexed by the CameraPropertySet value itself, so the rows must stay in the order of that
// enumeration: camera control first, then video proc amp.
constexpr PropertySetTexts kSetTexts[] = {
    {u"CCaptureFramework: Failed to retrieve the CameraControl range.",
     u"CCaptureFramework: Failed to retrieve the current CameraControl value.", u"PROPERTY_CAMERACONTROL"},
    {u"CCaptureFramework: Failed to retrieve the VideoProcAmp range",
     u"CCaptureFramework: Failed to retrieve the current VideoProcAmp value.", u"PROPERTY_VIDPROCAMP"},
};

// Both interfaces have the same three methods, so one call serves either. An invalid selector, or
// a graph without the camera's interfaces, fails before anything is called.
template <class Call>
HRESULT CallPropertySet(CameraPropertySet set, IAMCameraControl* cameraControl, IAMVideoProcAmp* videoProcAmp,
                        const WCHAR* missingMessage, const Call& call) {
  // The selector is tested before the interface. A valid selector with a null interface thus falls
  // through to the caller's "unavailable" line, while an unknown selector gets its own line and
  // never indexes kSetTexts.
  if (set == PROPERTY_CAMERACONTROL) {
    if (cameraControl) return call(*cameraControl, kSetTexts[set]);
  } else if (set == PROPERTY_VIDPROCAMP) {
    if (videoProcAmp) return call(*videoProcAmp, kSetTexts[set]);
  } else {
    DebugLine(u"CCaptureFramework: Invalid property requested.");
    return E_FAIL;
  }
  // Reached only for a valid selector whose interface pointer is null.
  DebugLine(missingMessage);
  return E_FAIL;
}

}  // namespace

// The generic lambda is compiled once for each interface type, which works because GetRange, Get
// and Set take the same arguments in both. The output pointers go to the interface as they came,
// and when CallPropertySet fails before the call, none of them is written.
HRESULT CCaptureFramework::GetPropertyRange(CameraPropertySet set, LONG property, LONG* min, LONG* max, LONG* step,
                                            LONG* defaultValue, LONG* capsFlags) {
  return CallPropertySet(set, m_pCameraControl.Get(), m_pVideoProcAmp.Get(),
                         u"CCaptureFramework: Core components needed for GetPropertyRange unavailable.",
                         [&](auto& face, const PropertySetTexts& texts) {
                           return ReportIfFailed(face.GetRange(property, min, max, step, defaultValue, capsFlags),
                                                 texts.rangeFailed);
                         });
}

// Reads the current value and its flags in one call; as with the range, both outputs stay
// untouched when the interface is missing.
HRESULT CCaptureFramework::GetPropertyValue(CameraPropertySet set, LONG property, LONG* value, LONG* flags) {
  return CallPropertySet(set, m_pCameraControl.Get(), m_pVideoProcAmp.Get(),
                         u"CCaptureFramework: Core components needed for GetPropertyValue unavailable.",
                         [&](auto& face, const PropertySetTexts& texts) {
                           return ReportIfFailed(face.Get(property, value, flags), texts.valueFailed);
                         });
}

// The value is not compared with the range here; a caller that wants to stay within it asks
// GetPropertyRange first, and otherwise the filter's answer decides.
HRESULT CCaptureFramework::SetPropertyValue(CameraPropertySet set, LONG property, LONG value, LONG flags) {
  return CallPropertySet(set, m_pCameraControl.Get(), m_pVideoProcAmp.Get(),
                         u"CCaptureFramework: Core components needed for SetPropertyValue unavailable.",
                         [&](auto& face, const PropertySetTexts& texts) {
                           const HRESULT hr = face.Set(property, value, flags);
                           if (FAILED(hr)) {
                             // %lu prints the result as unsigned decimal, so E_FAIL (0x80004005)
                             // appears as 2147500037.
                             DebugMessage(u"CCaptureFramework: Failed to set the %s value. hr = %lu", texts.setName, hr);
                             DebugMessage(u"CCaptureFramework: Failed to set the %s value. GetLastError  = %lu",
                                          texts.setName, GetLastError());
                           }
                           return hr;
                         });
}
