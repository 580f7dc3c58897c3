/*
 * Tests how registrations and scoped overrides of one class combine. Factories are told apart by
 * the number their widgets report: a test installs factories with different numbers, creates a
 * widget through CoCreateInstance and reads which one answered. An override lies above the
 * registration, so changes to either must show only when that layer is on top. The fixture
 * registers a factory reporting 1 before each test and removes it afterwards.
 */
#include "platform/com/class_registry.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/com/activation.h"
#include "tests/platform/com/com_thread.h"
#include "tests/platform/com/counted_widget.h"

namespace {

using ombrix::com::ClassFactoryFunction;
using ombrix::com::RegisterClassFactory;
using ombrix::com::ScopedClassOverride;
using ombrix::com::UnregisterClass;

constexpr CLSID CLSID_Registered = MakeGuid("{7E1D2C3B-4A59-4867-9F8E-7D6C5B4A3921}");
constexpr CLSID CLSID_Fresh = MakeGuid("{7E1D2C3B-4A59-4867-9F8E-7D6C5B4A3922}");

// A factory making widgets that report `value`, so a test sees which factory ran.
ClassFactoryFunction WidgetsOf(int value) {
  return [value](REFIID riid, void** ppv) {
    ComPtr<CountedWidget> widget = ombrix::com::MakeComObject<CountedWidget>(value);
    // On success the caller holds its own reference when the local one goes; on failure the widget
    // dies here.
    return widget->QueryInterface(riid, ppv);
  };
}

// Which factory CoCreateInstance uses for clsid now: the widget's value, or the failure code.
long long CreatedValue(REFCLSID clsid) {
  ComPtr<ITestWidget> widget;
  HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_ITestWidget, widget.PutVoid());
  // Failure codes are negative HRESULTs, so they cannot be confused with the small positive values
  // the tests give their widgets.
  return SUCCEEDED(hr) ? widget->Value() : hr;
}

class ClassRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(RegisterClassFactory(CLSID_Registered, WidgetsOf(1)), S_OK); }
  void TearDown() override { UnregisterClass(CLSID_Registered); }

  // As a member it is built before SetUp and destroyed after TearDown, so the thread stays
  // initialised for the whole test.
  ComThread com_;
};

TEST_F(ClassRegistryTest, OverrideReplacesTheRegistrationAndRestoresItAtScopeEnd) {
  EXPECT_EQ(CreatedValue(CLSID_Registered), 1);
  {
    ScopedClassOverride outer(CLSID_Registered, WidgetsOf(2));
    EXPECT_EQ(CreatedValue(CLSID_Registered), 2);
    {
      ScopedClassOverride inner(CLSID_Registered, WidgetsOf(3));
      EXPECT_EQ(CreatedValue(CLSID_Registered), 3);
    }
    EXPECT_EQ(CreatedValue(CLSID_Registered), 2);
  }
  EXPECT_EQ(CreatedValue(CLSID_Registered), 1);
}

TEST_F(ClassRegistryTest, OverrideOfAnAbsentClassLeavesItAbsent) {
  {
    ScopedClassOverride fresh(CLSID_Fresh, WidgetsOf(4));
    EXPECT_EQ(CreatedValue(CLSID_Fresh), 4);
  }
  EXPECT_EQ(CreatedValue(CLSID_Fresh), REGDB_E_CLASSNOTREG);
  EXPECT_FALSE(ombrix::com::IsClassRegistered(CLSID_Fresh));
}

TEST_F(ClassRegistryTest, OverridesEndingOutOfOrderRemoveOnlyTheirOwnLayer) {
  auto outer = std::make_unique<ScopedClassOverride>(CLSID_Registered, WidgetsOf(2));
  ScopedClassOverride inner(CLSID_Registered, WidgetsOf(3));
  // The older layer ends first. Restoring whatever was active when it began would bring back 1,
  // although the inner override is still in force.
  outer.reset();
  EXPECT_EQ(CreatedValue(CLSID_Registered), 3);
}

TEST_F(ClassRegistryTest, RegistrationDuringAnOverrideTakesEffectWhenTheOverrideEnds) {
  {
    ScopedClassOverride fake(CLSID_Registered, WidgetsOf(2));
    // The new registration replaces the 1 beneath the override: 2 keeps answering until the scope
    // ends, then 5 does.
    ASSERT_EQ(RegisterClassFactory(CLSID_Registered, WidgetsOf(5)), S_OK);
    EXPECT_EQ(CreatedValue(CLSID_Registered), 2);
  }
  EXPECT_EQ(CreatedValue(CLSID_Registered), 5);
}

TEST_F(ClassRegistryTest, UnregisterReportsWhetherThereWasARegistration) {
  EXPECT_EQ(UnregisterClass(CLSID_Registered), S_OK);
  EXPECT_EQ(CreatedValue(CLSID_Registered), REGDB_E_CLASSNOTREG);
  // Removing an absent class is a success code, not an error, so TearDown can repeat the call
  // without harm.
  EXPECT_EQ(UnregisterClass(CLSID_Registered), S_FALSE);
  EXPECT_EQ(RegisterClassFactory(CLSID_Registered, ClassFactoryFunction{}), E_INVALIDARG);
  // The cast selects the overload taking a class object; a null one is refused with a different
  // code than an empty function.
  EXPECT_EQ(RegisterClassFactory(CLSID_Registered, static_cast<IClassFactory*>(nullptr)), E_POINTER);
}

TEST_F(ClassRegistryTest, ARegisteredClassObjectIsHeldAndUsed) {
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(CoGetClassObject(CLSID_Registered, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.PutVoid()),
            S_OK);
  ASSERT_EQ(RegisterClassFactory(CLSID_Fresh, factory.Get()), S_OK);
  factory.Reset();  // the registry keeps its own reference
  // The class object came from CLSID_Registered, whose widgets report 1, so seeing 1 under the
  // other identifier shows that it is being used.
  EXPECT_EQ(CreatedValue(CLSID_Fresh), 1);
  // TearDown removes only CLSID_Registered, and another test expects CLSID_Fresh to be absent.
  EXPECT_EQ(UnregisterClass(CLSID_Fresh), S_OK);
}

TEST_F(ClassRegistryTest, AFactoryMayUseTheRegistryItself) {
  // Nested creation proves the registry lock is not held while a factory runs.
  ScopedClassOverride outer(CLSID_Fresh, [](REFIID riid, void** ppv) {
    return CoCreateInstance(CLSID_Registered, nullptr, CLSCTX_INPROC_SERVER, riid, ppv);
  });
  EXPECT_EQ(CreatedValue(CLSID_Fresh), 1);
}

TEST_F(ClassRegistryTest, ConcurrentCreationAndOverridesAreSafe) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      // Initialisation is counted per thread, so the fixture's own does not cover the workers.
      ComThread com;
      for (int i = 0; i < kRounds; ++i) {
        if (t % 2 == 0) {
          // Threads 0 and 2 add and remove layers, which can overlap and end in any order, while
          // threads 1 and 3 only create.
          ScopedClassOverride layer(CLSID_Registered, WidgetsOf(9));
          (void)CreatedValue(CLSID_Registered);
        } else {
          long long value = CreatedValue(CLSID_Registered);
          // A reader sees 1 with no layer present and 9 with at least one; a failure code would
          // mean it caught the class without a factory.
          EXPECT_TRUE(value == 1 || value == 9) << value;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // After the joins all 400 layers, two threads times 200 rounds, have ended, so the fixture's
  // factory must answer again.
  EXPECT_EQ(CreatedValue(CLSID_Registered), 1);
  EXPECT_EQ(CountedWidget::live, 0);
}

}  // namespace
