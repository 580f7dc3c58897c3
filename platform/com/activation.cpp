/*
 * Creates objects from functions looked up in the class registry. CoCreateInstance calls the
 * function directly, while CoGetClassObject wraps it in a FunctionClassFactory whose
 * CreateInstance calls it later. Both clear the result pointer and check the thread's apartment
 * before they look at the registry.
 */
#include "platform/com/activation.h"

#include <utility>

#include "platform/com/apartment.h"
#include "platform/com/class_registry.h"
#include "platform/com/com_object.h"

namespace {

// The class object CoGetClassObject hands out: an IClassFactory over a registered function.
class FunctionClassFactory : public ombrix::com::ComObject<FunctionClassFactory, IClassFactory> {
 public:
  explicit FunctionClassFactory(ombrix::com::ClassFactoryFunction create) : create_(std::move(create)) {}

  static std::span<const ombrix::com::InterfaceEntry> InterfaceTable() {
    static constexpr ombrix::com::InterfaceEntry kTable[] = {Entry<IClassFactory>(IID_IClassFactory)};
    return kTable;
  }

  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    return create_(riid, ppv);
  }
  // Keeps no lock count; the factory's lifetime rests on its references alone.
  HRESULT LockServer(BOOL) override { return S_OK; }

 private:
  const ombrix::com::ClassFactoryFunction create_;
};

// One in-process flag is enough; other flags set beside it are ignored.
bool AllowsInProcess(DWORD clsctx) { return (clsctx & CLSCTX_INPROC) != 0; }

// The join count belongs to the calling thread, so one thread's CoInitializeEx does not enable
// another.
bool ThreadInitialised() { return ombrix::com::testing::InitCount() > 0; }

}  // namespace

HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD clsctx, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // Tested before the remaining arguments: a call with a non-null outer from a thread that has not
  // joined gets CO_E_NOTINITIALIZED, not CLASS_E_NOAGGREGATION.
  if (!ThreadInitialised()) return CO_E_NOTINITIALIZED;
  if (outer) return CLASS_E_NOAGGREGATION;
  if (!AllowsInProcess(clsctx)) return REGDB_E_CLASSNOTREG;
  ombrix::com::ClassFactoryFunction create = ombrix::com::FindClassFactory(clsid);
  if (!create) return REGDB_E_CLASSNOTREG;
  return create(riid, ppv);
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD clsctx, LPVOID server_info, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (!ThreadInitialised()) return CO_E_NOTINITIALIZED;
  if (server_info) return E_INVALIDARG;
  if (!AllowsInProcess(clsctx)) return REGDB_E_CLASSNOTREG;
  ombrix::com::ClassFactoryFunction create = ombrix::com::FindClassFactory(clsid);
  if (!create) return REGDB_E_CLASSNOTREG;
  ComPtr<FunctionClassFactory> factory = ombrix::com::MakeComObject<FunctionClassFactory>(std::move(create));
  if (!factory) return E_OUTOFMEMORY;
  // QueryInterface adds the caller's reference before the local ComPtr drops its own, so the
  // factory outlives this call only if the interface was found.
  return factory->QueryInterface(riid, ppv);
}
