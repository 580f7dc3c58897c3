// CCaptureFramework: camera discovery and selection.
#include "capture/capture_framework.h"
#include "capture/debug_message.h"
#include "platform/kernel/device_manager.h"
#include "platform/kernel/trust.h"

// Leaves a camera selected on success: the null driver if one was located, otherwise the first
// camera announced.
HRESULT CCaptureFramework::InitCameraDriverList() {
  HRESULT hr = m_CameraDeviceList.Enumerate(DEVCLASS_CAMERA_GUID);
  if (FAILED(hr)) {
    DebugMessage(u"CCaptureFramework: Failed setting up the camera data.");
    return hr;
  }
  // Only a fully trusted process may look at the driver's registry key.
  if (CeGetCallerTrust() == OEM_CERTIFY_TRUST) m_CameraDeviceList.LocateNullDriver();

  // A negative index means that no null driver was found, so index 0 is a usable choice only in
  // that case.
  if (m_CameraDeviceList.GetNullDriverIndex() >= 0) {
    SelectCameraDevice(m_CameraDeviceList.GetNullDriverIndex());
    return S_OK;
  }
  if (m_CameraDeviceList.GetLastIndex() < 0) return E_FAIL;
  m_nSelectedCameraDevice = 0;
  return S_OK;
}

HRESULT CCaptureFramework::GetDriverList(WCHAR*** names, LONG* count) {
  return m_CameraDeviceList.GetNames(names, count);
}

// Only records the index. A refused index leaves the earlier selection in place.
HRESULT CCaptureFramework::SelectCameraDevice(LONG index) {
  if (index < 0 || index > m_CameraDeviceList.GetLastIndex()) return E_FAIL;
  m_nSelectedCameraDevice = index;
  return S_OK;
}
