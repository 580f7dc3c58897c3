// IErrorLog and EXCEPINFO: where a property-bag reader reports a property it could not read.
#pragma once

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"

inline constexpr IID IID_IErrorLog = MakeGuid("{3127CA40-446E-11CE-8135-00AA004BB851}");

using SCODE = LONG;

// Error details; the BSTRs belong to whoever filled the record.
struct EXCEPINFO {
  WORD wCode;
  WORD wReserved;
  BSTR bstrSource;
  BSTR bstrDescription;
  BSTR bstrHelpFile;
  DWORD dwHelpContext;
  PVOID pvReserved;
  HRESULT (*pfnDeferredFillIn)(EXCEPINFO*);
  SCODE scode;
};
using LPEXCEPINFO = EXCEPINFO*;

struct IErrorLog : IUnknown {
  // Records an error about property `name`; the log does not take ownership of `info`.
  virtual HRESULT AddError(LPCOLESTR name, EXCEPINFO* info) = 0;

 protected:
  ~IErrorLog() = default;
};
