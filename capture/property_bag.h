// CPropertyBag: a small in-process IPropertyBag. The framework writes the selected camera's name
// under "VCapName" and hands the bag to the capture filter's IPersistPropertyBag::Load.
//
// Entries are never replaced: a Write adds a newer entry that hides older ones of that name, and
// all stay until the bag is destroyed. Lifetime: the process-wide g_PropertyBag is constructed
// before the framework object and destroyed after it; the program never releases its initial
// reference, so filters may AddRef and Release it freely. A bag made with new frees itself when
// Release brings the count to 0.
// Threads: the reference count is interlocked; Read may run on any thread, Write only on the main
// thread while no reader is active (the framework writes before the Load that reads).
#pragma once

#include "platform/com/property_bag_interface.h"

struct PropertyBagEntry {
  VARIANT varValue;            // owned
  PropertyBagEntry* pNext;     // the next older entry
  BSTR bstrName;               // owned
};

class CPropertyBag final : public IPropertyBag {
 public:
  CPropertyBag() = default;
  ~CPropertyBag();
  CPropertyBag(const CPropertyBag&) = delete;
  CPropertyBag& operator=(const CPropertyBag&) = delete;

  // Answers IID_IPropertyBag only (not even IID_IUnknown): E_NOINTERFACE with *ppv null otherwise;
  // E_POINTER for a null ppv.
  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // Copies the newest value written under `name` (exact, case-sensitive) into *value. Without a
  // match: S_OK and *value untouched. The error log is ignored.
  HRESULT Read(LPCOLESTR name, VARIANT* value, IErrorLog* log) override;
  // Stores a copy of *value as the newest entry for `name`. E_POINTER for a null argument;
  // E_OUTOFMEMORY; otherwise the result of copying the value. A failed write adds no entry.
  HRESULT Write(LPCOLESTR name, VARIANT* value) override;

 private:
  void FreeEntries();

  LONG m_cRef = 1;
  PropertyBagEntry* m_pHead = nullptr;
};

// The process-wide bag (defined with the framework object, in construction order).
extern CPropertyBag g_PropertyBag;
