/*
 * Resets, clears and copies VARIANTs under the rule that only plain BSTR and interface values are
 * owned. Clearing and copying first check the type tag against one table, so an unknown tag is
 * refused before anything is freed or changed. Copying prepares the new value aside, clears the
 * destination, then stores the result.
 */
#include "platform/com/variant.h"

#include <algorithm>
#include <array>

namespace {

// Value types a VARIANT may hold directly.
constexpr std::array kValueTypes = {VT_EMPTY, VT_NULL, VT_I2,      VT_I4,  VT_R4,  VT_R8,  VT_BSTR,
                                    VT_DISPATCH, VT_ERROR, VT_BOOL, VT_UNKNOWN, VT_I1, VT_UI1, VT_UI2,
                                    VT_UI4, VT_I8,   VT_UI8,  VT_INT,  VT_UINT};

// VT_BYREF | VT_I4 (0x4003) leaves base 3 and passes; 0x2003 has a bit outside mask and flag and
// fails. VT_VARIANT passes only by reference.
bool IsKnownType(VARTYPE vt) {
  const VARTYPE base = vt & VT_TYPEMASK;
  if ((vt & ~(VT_TYPEMASK | VT_BYREF)) != 0) return false;  // arrays, vectors: not supported
  if (vt & VT_BYREF) {
    if (base == VT_VARIANT) return true;
    if (base == VT_EMPTY || base == VT_NULL) return false;
  }
  return std::find(kValueTypes.begin(), kValueTypes.end(), base) != kValueTypes.end();
}

bool HoldsInterface(VARTYPE vt) { return vt == VT_UNKNOWN || vt == VT_DISPATCH; }

}  // namespace

void VariantInit(VARIANTARG* v) {
  if (!v) return;
  v->vt = VT_EMPTY;
  v->wReserved1 = v->wReserved2 = v->wReserved3 = 0;
  v->llVal = 0;
}

HRESULT VariantClear(VARIANTARG* v) {
  if (!v) return E_INVALIDARG;
  if (!IsKnownType(v->vt)) return DISP_E_BADVARTYPE;
  // An exact comparison: VT_BYREF | VT_BSTR does not match, so a string owned elsewhere is left
  // alone.
  if (v->vt == VT_BSTR) SysFreeString(v->bstrVal);
  if (HoldsInterface(v->vt) && v->punkVal) v->punkVal->Release();
  v->vt = VT_EMPTY;
  v->llVal = 0;
  return S_OK;
}

HRESULT VariantCopy(VARIANTARG* dst, const VARIANTARG* src) {
  if (!dst || !src) return E_INVALIDARG;
  if (dst == src) return S_OK;
  if (!IsKnownType(src->vt) || !IsKnownType(dst->vt)) return DISP_E_BADVARTYPE;
  // Build the copy before clearing dst, so that dst may hold the last reference to what src
  // points at.
  VARIANT copy = *src;
  if (src->vt == VT_BSTR && src->bstrVal) {
    // Takes the length from the BSTR itself, so embedded zero characters survive the copy.
    copy.bstrVal = SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal));
    if (!copy.bstrVal) {
      VariantClear(dst);
      return E_OUTOFMEMORY;
    }
  }
  if (HoldsInterface(src->vt) && src->punkVal) src->punkVal->AddRef();
  VariantClear(dst);
  *dst = copy;
  return S_OK;
}
