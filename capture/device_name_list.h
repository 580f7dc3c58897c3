// CDeviceNameList: the names of the devices of one device class, in the order in which the
// device manager announced them.
//
// Lifetime: empty after construction; Enumerate rebuilds it; Clear and destruction free every
// name. The array handed out by GetNames is the list's own and stays valid until the next Clear
// or Enumerate. Threads: main thread only; no lock.
#pragma once

#include "platform/win/guid.h"
#include "platform/win/types.h"

class CDeviceNameList {
 public:
  CDeviceNameList() = default;
  virtual ~CDeviceNameList();
  CDeviceNameList(const CDeviceNameList&) = delete;
  CDeviceNameList& operator=(const CDeviceNameList&) = delete;

  // Clears the list and collects one name per device notification of the class until the queue
  // stays silent for 500 ms. S_OK when at least one name was stored and nothing failed, else
  // E_FAIL (names stored before a failure stay). Always takes at least 500 ms.
  HRESULT Enumerate(REFGUID deviceClass);

  // Index of the first name equal to `name` (exact, case-sensitive); -1 when none matches, the
  // name is null or the list is empty.
  LONG Find(const WCHAR* name) const;
  // The stored name, or null for an index outside 0 .. count-1.
  const WCHAR* GetName(LONG index) const;
  // count - 1 (-1 for an empty list).
  LONG GetLastIndex() const;
  // S_OK with the list's own array and its count; E_FAIL (outputs untouched) when either pointer
  // is null or the list is empty. The caller must not free the array.
  HRESULT GetNames(WCHAR*** names, LONG* count) const;

  void Clear();

 private:
  friend class DeviceNameListInspector;  // tests fill the list without a discovery run

  // Appends a copy of the first `chars` characters of name, always terminated. False when out of
  // memory (the list is then unchanged).
  bool Append(const WCHAR* name, size_t chars);
  // Reads device notifications from queue into the list until it stays silent.
  HRESULT CollectNames(HANDLE queue);

  WCHAR** m_ppszNames = nullptr;  // exactly m_nCount owned strings; null when empty
  LONG m_nCount = 0;
};
