// CCameraDeviceList: the camera drivers' names, and where the platform's NULL camera driver is
// among them.
//
// Lifetime and threads as CDeviceNameList (main thread, no lock).
#pragma once

#include "capture/device_name_list.h"

class CCameraDeviceList : public CDeviceNameList {
 public:
  // Looks the NULL driver's name up from the SampleCam registry key ("Prefix" and "Index" give
  // e.g. "CAM1:") and finds it in the list. S_OK when found; S_FALSE when the key, a value or the
  // name is missing. Never fails.
  HRESULT LocateNullDriver();
  // The NULL driver's index, or -1 when it is not in the list or was not looked for.
  LONG GetNullDriverIndex() const { return m_nNullDriverIndex; }

 private:
  LONG m_nNullDriverIndex = -1;
};
