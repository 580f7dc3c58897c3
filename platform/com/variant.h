// VARIANT: the tagged value of the automation API (property bag values).
//
// A VARIANT owns its BSTR (VT_BSTR) and its interface reference (VT_UNKNOWN, VT_DISPATCH);
// VariantClear frees them, VariantCopy duplicates them. By-reference values (VT_BYREF | type)
// own nothing. No state; any thread, one VARIANT per thread at a time.
#pragma once

#include "platform/com/bstr.h"
#include "platform/com/dispatch.h"
#include "platform/com/unknown.h"

using VARTYPE = unsigned short;
using VARIANT_BOOL = short;
using SCODE = LONG;

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

enum VARENUM : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_I1 = 16,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_I8 = 20,
  VT_UI8 = 21,
  VT_INT = 22,
  VT_UINT = 23,
  VT_BYREF = 0x4000,
  VT_TYPEMASK = 0x0FFF,
};

struct VARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONGLONG llVal;
    LONG lVal;
    BYTE bVal;
    SHORT iVal;
    float fltVal;
    double dblVal;
    VARIANT_BOOL boolVal;
    SCODE scode;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    CHAR cVal;
    USHORT uiVal;
    ULONG ulVal;
    ULONGLONG ullVal;
    INT intVal;
    UINT uintVal;
    // By-reference forms (VT_BYREF | type): the VARIANT does not own what they point to.
    PVOID byref;
    BYTE* pbVal;
    SHORT* piVal;
    LONG* plVal;
    LONGLONG* pllVal;
    float* pfltVal;
    double* pdblVal;
    VARIANT_BOOL* pboolVal;
    SCODE* pscode;
    BSTR* pbstrVal;
    IUnknown** ppunkVal;
    IDispatch** ppdispVal;
    VARIANT* pvarVal;
    CHAR* pcVal;
    USHORT* puiVal;
    ULONG* pulVal;
    ULONGLONG* pullVal;
    INT* pintVal;
    UINT* puintVal;
  };
};
using VARIANTARG = VARIANT;
using LPVARIANT = VARIANT*;
using LPVARIANTARG = VARIANT*;

#define V_VT(X) ((X)->vt)
#define V_BSTR(X) ((X)->bstrVal)
#define V_I4(X) ((X)->lVal)
#define V_UI4(X) ((X)->ulVal)
#define V_BOOL(X) ((X)->boolVal)
#define V_UNKNOWN(X) ((X)->punkVal)
#define V_DISPATCH(X) ((X)->pdispVal)

// Makes v VT_EMPTY without looking at what it held.
void VariantInit(VARIANTARG* v);
// Frees what v owns (BSTR, interface reference), then makes it VT_EMPTY.
// E_INVALIDARG when v is null; DISP_E_BADVARTYPE (v untouched) for a type not listed above.
HRESULT VariantClear(VARIANTARG* v);
// Clears dst, then makes it a copy of src: a BSTR is duplicated, an interface gets AddRef,
// by-reference values copy the pointer. E_INVALIDARG for null arguments; DISP_E_BADVARTYPE (dst
// untouched) for an unknown type; E_OUTOFMEMORY when the BSTR cannot be duplicated, with dst left
// VT_EMPTY. dst == src is a no-op.
HRESULT VariantCopy(VARIANTARG* dst, const VARIANTARG* src);
