/*
 * Exercises creation by class identifier, both directly through CoCreateInstance and through a
 * class object from CoGetClassObject. Tests put a widget factory in the registry with a scoped
 * override, which disappears with the scope, and most hold a ComThread so that the thread is
 * initialised. Failing calls are checked for their code and usually for a nulled out pointer, and
 * the live widget count shows whether an object was left behind.
 */
#include "platform/com/activation.h"

#include <gtest/gtest.h>

#include "platform/com/class_registry.h"
#include "tests/platform/com/com_thread.h"
#include "tests/platform/com/counted_widget.h"

namespace {

using ombrix::com::ClassFactoryFunction;
using ombrix::com::CreateComObject;
using ombrix::com::ScopedClassOverride;

constexpr CLSID CLSID_TestWidget = MakeGuid("{0B1C2D3E-4F50-4617-8293-A4B5C6D7E8F9}");
// Differs from the widget's identifier only in the last digit and is not given a factory here, so
// a lookup has to compare the whole GUID.
constexpr CLSID CLSID_Unregistered = MakeGuid("{0B1C2D3E-4F50-4617-8293-A4B5C6D7E8FA}");

IUnknown* const kSomeOuter = reinterpret_cast<IUnknown*>(0x1000);  // never called through
// A non-null marker: finding null after a failed call proves that the call wrote the pointer.
void* const kSentinel = reinterpret_cast<void*>(0x5A5A);

TEST(CoCreateInstance, RefusesBeforeTheFactoryIsReached) {
  ComThread com;
  ScopedClassOverride widget(CLSID_TestWidget, &CreateComObject<CountedWidget>);
  struct Case {
    const char* what;
    const CLSID& clsid;
    IUnknown* outer;
    DWORD clsctx;
    HRESULT expected;
  };
  // The aggregation and out-of-process rows use the registered widget class, so their failures can
  // only come from the outer pointer and the context. An unsuitable context gives the same code as
  // an unknown class.
  const Case cases[] = {
      {"aggregation", CLSID_TestWidget, kSomeOuter, CLSCTX_INPROC_SERVER, CLASS_E_NOAGGREGATION},
      {"unknown class", CLSID_Unregistered, nullptr, CLSCTX_INPROC_SERVER, REGDB_E_CLASSNOTREG},
      {"out-of-process only", CLSID_TestWidget, nullptr, CLSCTX_LOCAL_SERVER, REGDB_E_CLASSNOTREG},
      {"null class", GUID_NULL, nullptr, CLSCTX_ALL, REGDB_E_CLASSNOTREG},
  };
  for (const Case& c : cases) {
    void* out = kSentinel;
    EXPECT_EQ(CoCreateInstance(c.clsid, c.outer, c.clsctx, IID_ITestWidget, &out), c.expected) << c.what;
    EXPECT_EQ(out, nullptr) << c.what << ": the out pointer must be nulled on failure";
  }
  EXPECT_EQ(CoCreateInstance(CLSID_TestWidget, nullptr, CLSCTX_INPROC_SERVER, IID_ITestWidget, nullptr), E_POINTER);
  EXPECT_EQ(CountedWidget::live, 0);
}

TEST(CoCreateInstance, CreatesThroughTheRegisteredFactoryForEachInProcessContext) {
  ComThread com;
  ScopedClassOverride widget(CLSID_TestWidget, &CreateComObject<CountedWidget>);
  // Each of these masks includes the in-process server bit, which CLSCTX_LOCAL_SERVER alone does
  // not.
  for (DWORD clsctx : {CLSCTX_INPROC_SERVER, CLSCTX_INPROC, CLSCTX_ALL}) {
    // Declared inside the loop, so each widget is released before the next round and the live
    // count is back at zero afterwards.
    ComPtr<ITestGadget> gadget;
    ASSERT_EQ(CoCreateInstance(CLSID_TestWidget, nullptr, clsctx, IID_ITestGadget, gadget.PutVoid()), S_OK);
    EXPECT_EQ(gadget->Size(), 14);
    EXPECT_EQ(RefCount(gadget.Get()), 1u) << "the caller holds the only reference";
  }
  EXPECT_EQ(CountedWidget::live, 0);
}

TEST(CoCreateInstance, PassesTheFactorysFailureThrough) {
  ComThread com;
  ScopedClassOverride widget(CLSID_TestWidget, &CreateComObject<CountedWidget>);
  void* out = kSentinel;
  // The widget does not answer IID_IPersist, so the failure comes from the interface query and
  // must not leave a widget alive.
  EXPECT_EQ(CoCreateInstance(CLSID_TestWidget, nullptr, CLSCTX_INPROC_SERVER, IID_IPersist, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(CountedWidget::live, 0);

  // Stacks a second override on the same class; the newest layer decides, so this refusal hides
  // the working factory. The lambda ignores its out pointer, and only the code is checked.
  ScopedClassOverride refusing(CLSID_TestWidget, [](REFIID, void**) { return E_ACCESSDENIED; });
  EXPECT_EQ(CoCreateInstance(CLSID_TestWidget, nullptr, CLSCTX_INPROC_SERVER, IID_ITestWidget, &out), E_ACCESSDENIED);
}

TEST(CoCreateInstance, FailsOnAThreadThatNeverInitialised) {
  ScopedClassOverride widget(CLSID_TestWidget, &CreateComObject<CountedWidget>);
  // A leftover initialisation on this thread would let the next call succeed, so the count is
  // checked first. The override above needs no initialised thread.
  ASSERT_EQ(ombrix::com::testing::InitCount(), 0);
  void* out = kSentinel;
  EXPECT_EQ(CoCreateInstance(CLSID_TestWidget, nullptr, CLSCTX_INPROC_SERVER, IID_ITestWidget, &out),
            CO_E_NOTINITIALIZED);
  EXPECT_EQ(out, nullptr);
  {
    ComThread com;
    // Declared after com and therefore destroyed before it, so the widget is released while the
    // thread is still initialised.
    ComPtr<ITestWidget> created;
    EXPECT_EQ(CoCreateInstance(CLSID_TestWidget, nullptr, CLSCTX_INPROC_SERVER, IID_ITestWidget, created.PutVoid()),
              S_OK);
  }
  // Leaving the apartment again closes the door.
  EXPECT_EQ(CoCreateInstance(CLSID_TestWidget, nullptr, CLSCTX_INPROC_SERVER, IID_ITestWidget, &out),
            CO_E_NOTINITIALIZED);
}

TEST(CoGetClassObject, HandsOutAFactoryThatCreatesAndRefusesAggregation) {
  ComThread com;
  ScopedClassOverride widget(CLSID_TestWidget, &CreateComObject<CountedWidget>);
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(CoGetClassObject(CLSID_TestWidget, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.PutVoid()),
            S_OK);
  ComPtr<ITestWidget> made;
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_ITestWidget, made.PutVoid()), S_OK);
  EXPECT_EQ(made->Value(), 7);
  void* out = kSentinel;
  // The class object applies the aggregation rule itself, with the same code and nulled pointer as
  // CoCreateInstance.
  EXPECT_EQ(factory->CreateInstance(kSomeOuter, IID_ITestWidget, &out), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(out, nullptr);

  out = kSentinel;
  EXPECT_EQ(CoGetClassObject(CLSID_Unregistered, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, &out),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(out, nullptr);
}

}  // namespace
