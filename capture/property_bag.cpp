/*
 * Keeps named values in a singly linked list, newest first. Write puts a finished copy at the head
 * and Read stops at the first match, which is how a newer value hides older ones.
 */
#include "capture/property_bag.h"

#include <new>

#include "platform/kernel/interlocked.h"
#include "platform/win/wstring.h"

namespace {

// Also works on a half-built entry, provided varValue has been initialised: SysFreeString accepts
// null.
void DeleteEntry(PropertyBagEntry* entry) {
  VariantClear(&entry->varValue);
  SysFreeString(entry->bstrName);
  delete entry;
}

}  // namespace

CPropertyBag::~CPropertyBag() { FreeEntries(); }

void CPropertyBag::FreeEntries() {
  while (PropertyBagEntry* entry = m_pHead) {
    // Unlink first, since pNext is gone once the entry is deleted.
    m_pHead = entry->pNext;
    DeleteEntry(entry);
  }
}

HRESULT CPropertyBag::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IPropertyBag) {
    AddRef();
    *ppv = static_cast<IPropertyBag*>(this);
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG CPropertyBag::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_cRef)); }

ULONG CPropertyBag::Release() {
  // The count is kept in a local because m_cRef no longer exists after delete this.
  LONG count = InterlockedDecrement(&m_cRef);
  if (count == 0) delete this;
  return static_cast<ULONG>(count);
}

HRESULT CPropertyBag::Read(LPCOLESTR name, VARIANT* value, IErrorLog* /*log*/) {
  for (PropertyBagEntry* entry = m_pHead; entry; entry = entry->pNext)
    if (WcsCmp(entry->bstrName, name) == 0) return VariantCopy(value, &entry->varValue);
  return S_OK;
}

HRESULT CPropertyBag::Write(LPCOLESTR name, VARIANT* value) {
  if (!name || !value) return E_POINTER;
  auto* entry = new (std::nothrow) PropertyBagEntry{};
  if (!entry) return E_OUTOFMEMORY;
  // Must come before the first failure exit, where DeleteEntry clears the value.
  VariantInit(&entry->varValue);
  entry->bstrName = SysAllocString(name);
  if (!entry->bstrName) {
    DeleteEntry(entry);
    return E_OUTOFMEMORY;
  }
  // Link only a complete copy, so a failed write never hides the older value behind an empty one.
  HRESULT hr = VariantCopy(&entry->varValue, value);
  if (FAILED(hr)) {
    DeleteEntry(entry);
    return hr;
  }
  entry->pNext = m_pHead;
  m_pHead = entry;
  return hr;
}
