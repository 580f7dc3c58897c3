/*
 * Checks a property bag's interface lookup, reads and writes, including writes whose allocations
 * fail. Each test gets a new heap bag holding one reference, and WriteText feeds it string values.
 * TearDown drops that reference and compares the task allocator's live count with the one taken in
 * SetUp, so a test must give back any reference it gains or both checks fail to mean anything.
 */
#include "capture/property_bag.h"

#include <gtest/gtest.h>

#include "platform/com/task_allocator.h"
#include "platform/win/wstring.h"

namespace {

using ombrix::com::testing::AllocationFailurePlan;
using ombrix::com::testing::LiveAllocationCount;
using ombrix::com::testing::ScopedAllocationFailure;

// A heap bag released at the end of each test, so Release's self-deletion is exercised too.
class PropertyBagTest : public ::testing::Test {
 protected:
  // The bag already exists here, built by its member initializer, so the comparison covers what is
  // allocated after construction.
  void SetUp() override { blocksBefore_ = LiveAllocationCount(); }
  void TearDown() override {
    EXPECT_EQ(bag_->Release(), 0u);
    EXPECT_EQ(LiveAllocationCount(), blocksBefore_) << "entries were not freed";
  }

  HRESULT WriteText(const WCHAR* name, const WCHAR* text) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(text);
    HRESULT hr = bag_->Write(name, &v);
    // Frees the string whether or not Write succeeded. Later reads still find the text, so the bag
    // has to keep a copy of its own.
    VariantClear(&v);
    return hr;
  }

  CPropertyBag* bag_ = new CPropertyBag;
  long blocksBefore_ = 0;
};

TEST_F(PropertyBagTest, AnswersOnlyThePropertyBagInterface) {
  const struct {
    const char* name;
    IID iid;
    HRESULT result;
  } cases[] = {{"IPropertyBag", IID_IPropertyBag, S_OK},
               {"IUnknown", IID_IUnknown, E_NOINTERFACE},
               {"IPersistPropertyBag", MakeGuid("{37D84F60-42CB-11CE-8135-00AA004BB851}"), E_NOINTERFACE}};
  for (const auto& c : cases) {
    // Starts as a non-null dummy, so a refusal that forgets to null the output is caught.
    void* out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(bag_->QueryInterface(c.iid, &out), c.result) << c.name;
    if (SUCCEEDED(c.result)) {
      EXPECT_EQ(out, static_cast<IPropertyBag*>(bag_));
      EXPECT_EQ(bag_->Release(), 1u) << "QueryInterface added one reference";
    } else {
      EXPECT_EQ(out, nullptr) << c.name;
    }
  }
  EXPECT_EQ(bag_->QueryInterface(IID_IPropertyBag, nullptr), E_POINTER);
}

TEST_F(PropertyBagTest, ReadReturnsTheNewestValueOfAnExactName) {
  ASSERT_EQ(WriteText(u"VCapName", u"CAM1:"), S_OK);
  ASSERT_EQ(WriteText(u"VCapName", u"CAM2:"), S_OK);

  VARIANT v;
  VariantInit(&v);
  ASSERT_EQ(bag_->Read(u"VCapName", &v, nullptr), S_OK);
  ASSERT_EQ(v.vt, VT_BSTR);
  EXPECT_EQ(WcsCmp(v.bstrVal, u"CAM2:"), 0);
  VariantClear(&v);
}

TEST_F(PropertyBagTest, ReadOfAnUnknownNameSucceedsAndLeavesTheValueAlone) {
  ASSERT_EQ(WriteText(u"VCapName", u"CAM1:"), S_OK);
  // The second name differs from the stored one only in case, which shows that names are matched
  // exactly.
  for (const WCHAR* name : {u"Missing", u"vcapname"}) {
    VARIANT v;
    VariantInit(&v);
    // The integer is a marker: S_OK does not tell a miss from a hit, so a caller can only rely on
    // its preset value being untouched.
    v.vt = VT_I4;
    v.lVal = 1234;
    EXPECT_EQ(bag_->Read(name, &v, nullptr), S_OK);
    EXPECT_EQ(v.vt, VT_I4);
    EXPECT_EQ(v.lVal, 1234);
  }
}

TEST_F(PropertyBagTest, WriteRefusesNullArguments) {
  VARIANT v;
  VariantInit(&v);
  EXPECT_EQ(bag_->Write(nullptr, &v), E_POINTER);
  EXPECT_EQ(bag_->Write(u"VCapName", nullptr), E_POINTER);
}

TEST_F(PropertyBagTest, AFailedWriteKeepsTheOlderValueVisible) {
  ASSERT_EQ(WriteText(u"VCapName", u"CAM1:"), S_OK);
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(u"CAM2:");
  // First the name's copy fails, then (name allowed) the value's copy.
  for (int skip : {0, 1}) {
    ScopedAllocationFailure failure(AllocationFailurePlan{.skip = skip, .fail = 1, .this_thread_only = true});
    EXPECT_EQ(bag_->Write(u"VCapName", &v), E_OUTOFMEMORY) << skip;
  }
  VariantClear(&v);

  VARIANT read;
  VariantInit(&read);
  // Neither failed write may leave a half-built entry that hides CAM1:.
  ASSERT_EQ(bag_->Read(u"VCapName", &read, nullptr), S_OK);
  EXPECT_EQ(WcsCmp(read.bstrVal, u"CAM1:"), 0);
  VariantClear(&read);
}

}  // namespace
