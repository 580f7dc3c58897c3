/*
 * Maps each CLSID to a registered factory plus a stack of overrides, all behind one mutex.
 * Factories are held through shared pointers, so a lookup copies the pointer under the lock and
 * the caller runs the factory after unlocking, even if the entry has been replaced meanwhile.
 * Functions that drop a factory move it into a local declared before the lock guard; locals are
 * destroyed in reverse order, so the mutex is released first.
 */
#include "platform/com/class_registry.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/com/com_ptr.h"

namespace ombrix::com {
namespace {

using SharedFactory = std::shared_ptr<const ClassFactoryFunction>;

// What is known about one CLSID: its registration and the overrides stacked on top of it.
struct ClassEntry {
  SharedFactory registered;
  std::vector<std::pair<unsigned long long, SharedFactory>> overrides;  // oldest first

  // With registration R and layers 1 and 2, layer 2 answers; removing layer 1 changes nothing, and
  // removing layer 2 afterwards brings R back.
  const SharedFactory& Effective() const { return overrides.empty() ? registered : overrides.back().second; }
  bool Unused() const { return !registered && overrides.empty(); }
};

class Registry {
 public:
  void Register(REFCLSID clsid, SharedFactory factory) {
    SharedFactory old;  // released after unlocking: its destructor may call out
    std::lock_guard lock(mutex_);
    old = std::exchange(classes_[clsid].registered, std::move(factory));
  }

  bool Unregister(REFCLSID clsid) {
    SharedFactory old;
    std::lock_guard lock(mutex_);
    auto it = classes_.find(clsid);
    if (it == classes_.end() || !it->second.registered) return false;
    old = std::move(it->second.registered);
    EraseIfUnused(it);
    return true;
  }

  // An entry is erased once it has neither registration nor override, so null means that nothing
  // is known for clsid.
  SharedFactory Find(REFCLSID clsid) {
    std::lock_guard lock(mutex_);
    auto it = classes_.find(clsid);
    return it == classes_.end() ? nullptr : it->second.Effective();
  }

  unsigned long long PushOverride(REFCLSID clsid, SharedFactory factory) {
    std::lock_guard lock(mutex_);
    // Layer numbers are not reused, so a guard that ends out of order finds its own layer and not
    // whichever is on top.
    const unsigned long long layer = next_layer_++;
    classes_[clsid].overrides.emplace_back(layer, std::move(factory));
    return layer;
  }

  void RemoveOverride(REFCLSID clsid, unsigned long long layer) {
    SharedFactory old;
    std::lock_guard lock(mutex_);
    auto it = classes_.find(clsid);
    if (it == classes_.end()) return;
    auto& overrides = it->second.overrides;
    for (auto o = overrides.begin(); o != overrides.end(); ++o) {
      if (o->first != layer) continue;
      old = std::move(o->second);
      overrides.erase(o);
      break;
    }
    // May destroy the entry that `it` and `overrides` refer to, so neither may be used after this
    // call.
    EraseIfUnused(it);
  }

 private:
  void EraseIfUnused(std::map<CLSID, ClassEntry>::iterator it) {
    if (it->second.Unused()) classes_.erase(it);
  }

  std::mutex mutex_;
  std::map<CLSID, ClassEntry> classes_;
  unsigned long long next_layer_ = 1;
};

// Never destroyed: static objects may create or release objects while the process exits.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

}  // namespace

HRESULT RegisterClassFactory(REFCLSID clsid, ClassFactoryFunction factory) {
  if (!factory) return E_INVALIDARG;
  TheRegistry().Register(clsid, std::make_shared<const ClassFactoryFunction>(std::move(factory)));
  return S_OK;
}

HRESULT RegisterClassFactory(REFCLSID clsid, IClassFactory* factory) {
  if (!factory) return E_POINTER;
  ComPtr<IClassFactory> held(factory);
  // The captured ComPtr holds the registry's reference. It is released when the last shared copy
  // of this function goes, which can be after UnregisterClass.
  return RegisterClassFactory(clsid, [held](REFIID riid, void** ppv) {
    return held->CreateInstance(nullptr, riid, ppv);
  });
}

HRESULT UnregisterClass(REFCLSID clsid) { return TheRegistry().Unregister(clsid) ? S_OK : S_FALSE; }

bool IsClassRegistered(REFCLSID clsid) { return TheRegistry().Find(clsid) != nullptr; }

ClassFactoryFunction FindClassFactory(REFCLSID clsid) {
  SharedFactory factory = TheRegistry().Find(clsid);
  if (!factory) return {};
  return [factory](REFIID riid, void** ppv) { return (*factory)(riid, ppv); };
}

ScopedClassOverride::ScopedClassOverride(REFCLSID clsid, ClassFactoryFunction factory)
    : clsid_(clsid),
      layer_(TheRegistry().PushOverride(clsid, std::make_shared<const ClassFactoryFunction>(std::move(factory)))) {}

ScopedClassOverride::~ScopedClassOverride() { TheRegistry().RemoveOverride(clsid_, layer_); }

}  // namespace ombrix::com
