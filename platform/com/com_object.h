// ComObject: reference counting and a table-driven QueryInterface for our own objects.
//
// Usage:
//   class Bag : public ombrix::com::ComObject<Bag, IPropertyBag> {
//    public:
//     static std::span<const ombrix::com::InterfaceEntry> InterfaceTable() {
//       static constexpr ombrix::com::InterfaceEntry kTable[] = {Entry<IPropertyBag>(IID_IPropertyBag)};
//       return kTable;
//     }
//     ... the interface methods ...
//   };
//   ComPtr<Bag> bag = ombrix::com::MakeComObject<Bag>();
//
// Lifetime: an object starts with one reference, owned by its creator (MakeComObject hands it to
// a ComPtr), and deletes itself when Release brings the count to 0. AddRef, Release and
// QueryInterface are safe from any thread; the rest is the derived class's business.
#pragma once

#include <atomic>
#include <new>
#include <span>
#include <utility>

#include "platform/com/com_ptr.h"
#include "platform/com/unknown.h"

namespace ombrix::com {

// One row of an interface table: an IID the object answers and how to reach that interface from
// the object (passed as void*, pointing at the most derived class).
struct InterfaceEntry {
  const IID* iid;
  void* (*cast)(void* object);
};

// The interface of `object` for riid from table, or null. IID_IUnknown answers with the first row,
// so every query for IUnknown yields the same pointer (the object's identity).
void* FindInterface(void* object, std::span<const InterfaceEntry> table, REFIID riid);

template <class Derived, class... Interfaces>
class ComObject : public Interfaces... {
 public:
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = FindInterface(static_cast<Derived*>(this), Derived::InterfaceTable(), riid);
    if (!*ppv) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
  ULONG Release() override {
    ULONG left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
  }

 protected:
  ComObject() = default;
  virtual ~ComObject() = default;

  // The table row for interface I. Via names the base to go through when I is reachable along
  // more than one path (IPersist under both IBaseFilter and IPersistPropertyBag).
  template <class I, class Via = I>
  static constexpr InterfaceEntry Entry(const IID& iid) {
    return {&iid, [](void* object) -> void* {
              return static_cast<I*>(static_cast<Via*>(static_cast<Derived*>(object)));
            }};
  }

 private:
  std::atomic<ULONG> refs_{1};
};

// A new T holding its first reference; empty when out of memory.
template <class T, class... Args>
ComPtr<T> MakeComObject(Args&&... args) {
  ComPtr<T> object;
  object.Attach(new (std::nothrow) T(std::forward<Args>(args)...));
  return object;
}

// A factory function for the class registry: a new T's riid interface in *ppv.
// E_POINTER (ppv null), E_OUTOFMEMORY, or QueryInterface's result (*ppv null on failure).
template <class T>
HRESULT CreateComObject(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  ComPtr<T> object = MakeComObject<T>();
  if (!object) return E_OUTOFMEMORY;
  return object->QueryInterface(riid, ppv);
}

}  // namespace ombrix::com
