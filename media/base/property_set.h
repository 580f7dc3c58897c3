// IKsPropertySet: properties addressed by a property-set GUID and an id. Cameras answer it on the
// filter; every output pin of this framework answers it for its pin category, which is how the
// capture graph builder tells preview, capture and still pins apart.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

inline constexpr IID IID_IKsPropertySet = MakeGuid("{31EFAC30-515C-11D0-A9AA-00AA0061BE93}");

// The pin property set: AMPROPERTY_PIN_CATEGORY reads a GUID (PIN_CATEGORY_*), get only.
inline constexpr GUID AMPROPSETID_Pin = MakeGuid("{9B00F101-1567-11D1-B3F1-00AA003761C5}");
constexpr DWORD AMPROPERTY_PIN_CATEGORY = 0;

// QuerySupported flags.
constexpr DWORD KSPROPERTY_SUPPORT_GET = 0x1;
constexpr DWORD KSPROPERTY_SUPPORT_SET = 0x2;

// A property set or id the object does not know.
constexpr HRESULT E_PROP_SET_UNSUPPORTED = MAKE_HRESULT_U(0x80070491);
constexpr HRESULT E_PROP_ID_UNSUPPORTED = MAKE_HRESULT_U(0x80070490);

struct IKsPropertySet : IUnknown {
  virtual HRESULT Set(REFGUID propertySet, DWORD id, LPVOID instanceData, DWORD instanceBytes, LPVOID data,
                      DWORD dataBytes) = 0;
  // *returnedBytes (optional) receives the bytes written to data.
  virtual HRESULT Get(REFGUID propertySet, DWORD id, LPVOID instanceData, DWORD instanceBytes, LPVOID data,
                      DWORD dataBytes, DWORD* returnedBytes) = 0;
  // *support receives KSPROPERTY_SUPPORT_* flags.
  virtual HRESULT QuerySupported(REFGUID propertySet, DWORD id, DWORD* support) = 0;

 protected:
  ~IKsPropertySet() = default;
};
