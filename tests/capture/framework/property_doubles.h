// A camera property interface double (IAMCameraControl or IAMVideoProcAmp) whose properties come
// from a table: range, default, capability flags, current value and mode, and the result of each
// call. It keeps what it was asked, so a test sees every write in order, and takes a written mode
// (and, in manual mode, the value) as the current one. An index missing from the table fails every call with
// kPropertyUnsupported. Main thread only; reference counted, deleted by its last Release.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "media/base/camera.h"
#include "platform/com/com_ptr.h"

namespace ombrix::capture::testing {

// What a driver answers for a property it does not know (ERROR_NOT_FOUND).
inline constexpr HRESULT kPropertyUnsupported = HRESULT_FROM_WIN32(1168);

struct FakeProperty {
  LONG min = 0;
  LONG max = 100;
  LONG defaultValue = 50;
  LONG caps = 2;  // 1 automatic, 2 manual
  LONG value = 50;
  LONG flags = 2;  // the current mode
  HRESULT rangeResult = S_OK;
  HRESULT getResult = S_OK;
  HRESULT setResult = S_OK;
  LONG step = 1;
};

// One call the double was asked: "range 3", "get 3" or "set 3 -10 2" (index, value, flags).
using PropertyCalls = std::vector<std::string>;

template <class Face>
class FakePropertyInterface final : public Face {
 public:
  // A new double, held by the returned holder.
  static ComPtr<FakePropertyInterface> Make() {
    ComPtr<FakePropertyInterface> made;
    made.Attach(new FakePropertyInterface);
    made->AddRef();
    return made;
  }

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (riid != IID_IUnknown) return E_NOINTERFACE;
    AddRef();
    *ppv = static_cast<IUnknown*>(this);
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT GetRange(LONG property, LONG* min, LONG* max, LONG* step, LONG* defaultValue, LONG* caps) override {
    calls.push_back("range " + std::to_string(property));
    FakeProperty* p = Find(property);
    if (!p) return kPropertyUnsupported;
    if (FAILED(p->rangeResult)) return p->rangeResult;
    *min = p->min;
    *max = p->max;
    *step = p->step;
    *defaultValue = p->defaultValue;
    *caps = p->caps;
    return p->rangeResult;
  }
  HRESULT Set(LONG property, LONG value, LONG flags) override {
    calls.push_back("set " + std::to_string(property) + " " + std::to_string(value) + " " + std::to_string(flags));
    FakeProperty* p = Find(property);
    if (!p) return kPropertyUnsupported;
    if (FAILED(p->setResult)) return p->setResult;
    if (flags != 1) p->value = value;  // in automatic mode the driver keeps choosing the value
    p->flags = flags;
    return p->setResult;
  }
  HRESULT Get(LONG property, LONG* value, LONG* flags) override {
    calls.push_back("get " + std::to_string(property));
    FakeProperty* p = Find(property);
    if (!p) return kPropertyUnsupported;
    if (FAILED(p->getResult)) return p->getResult;
    *value = p->value;
    *flags = p->flags;
    return p->getResult;
  }

  // The writes only, in order.
  PropertyCalls Writes() const {
    PropertyCalls writes;
    for (const std::string& call : calls)
      if (call.rfind("set ", 0) == 0) writes.push_back(call);
    return writes;
  }

  std::map<LONG, FakeProperty> properties;
  PropertyCalls calls;

 private:
  FakePropertyInterface() = default;
  ~FakePropertyInterface() = default;
  FakeProperty* Find(LONG property) {
    auto it = properties.find(property);
    return it == properties.end() ? nullptr : &it->second;
  }

  ULONG refs_ = 0;
};

using FakeCameraControl = FakePropertyInterface<IAMCameraControl>;
using FakeVideoProcAmp = FakePropertyInterface<IAMVideoProcAmp>;

}  // namespace ombrix::capture::testing
