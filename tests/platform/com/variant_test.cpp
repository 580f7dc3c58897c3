/*
 * Checks who owns the contents of a VARIANT after VariantCopy and VariantClear. A string is
 * duplicated, an interface gains a reference, and a by-reference value is copied as a bare
 * pointer. The tag vt decides which rule applies, so it must agree with the union member that was
 * filled. Leaks show in the widget counts or in the allocator's count of live blocks.
 */
#include "platform/com/variant.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/com/task_allocator.h"
#include "tests/platform/com/counted_widget.h"

namespace {

// The caller owns the string inside and has to give it up through VariantClear or by copying over
// the variant.
VARIANT BstrVariant(const char16_t* text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(text);
  return v;
}

TEST(Variant, CopyOfABstrOwnsItsOwnString) {
  VARIANT src = BstrVariant(u"CAM1:");
  VARIANT dst;
  VariantInit(&dst);
  ASSERT_EQ(VariantCopy(&dst, &src), S_OK);
  EXPECT_EQ(dst.vt, VT_BSTR);
  EXPECT_NE(dst.bstrVal, src.bstrVal);
  // Clearing the source before reading dst proves that the two do not share a string.
  ASSERT_EQ(VariantClear(&src), S_OK);
  EXPECT_EQ(src.vt, VT_EMPTY);
  EXPECT_EQ(std::u16string(dst.bstrVal), u"CAM1:");
  EXPECT_EQ(VariantClear(&dst), S_OK);
}

TEST(Variant, CopyKeepsEmbeddedNulsAndANullBstr) {
  const OLECHAR text[] = {u'a', 0, u'b'};
  VARIANT src;
  VariantInit(&src);
  src.vt = VT_BSTR;
  // The length is passed because SysAllocString would stop at the embedded nul and keep only the
  // first letter.
  src.bstrVal = SysAllocStringLen(text, 3);
  VARIANT dst;
  VariantInit(&dst);
  ASSERT_EQ(VariantCopy(&dst, &src), S_OK);
  EXPECT_EQ(SysStringLen(dst.bstrVal), 3u);
  VariantClear(&src);
  VariantClear(&dst);

  // VariantClear left both variants empty, so src can be refilled without losing a string.
  src.vt = VT_BSTR;
  src.bstrVal = nullptr;  // a valid empty string
  ASSERT_EQ(VariantCopy(&dst, &src), S_OK);
  EXPECT_EQ(dst.vt, VT_BSTR);
  EXPECT_EQ(dst.bstrVal, nullptr);
}

TEST(Variant, ClearReleasesAnInterfaceAndCopyAddsAReference) {
  // Both tags mean a counted interface pointer. The widget offers no IDispatch, but copying and
  // clearing need only AddRef and Release.
  for (VARTYPE vt : {VT_UNKNOWN, VT_DISPATCH}) {
    ITestWidget* widget = NewWidget();
    VARIANT a;
    VariantInit(&a);
    a.vt = vt;
    a.punkVal = widget;  // a takes the creation reference
    VARIANT b;
    VariantInit(&b);
    ASSERT_EQ(VariantCopy(&b, &a), S_OK);
    EXPECT_EQ(RefCount(widget), 2u);
    EXPECT_EQ(VariantClear(&a), S_OK);
    EXPECT_EQ(RefCount(widget), 1u);
    EXPECT_EQ(VariantClear(&b), S_OK);
    EXPECT_EQ(CountedWidget::live, 0) << "vt " << vt;
  }
}

TEST(Variant, CopyClearsWhatTheDestinationHeld) {
  // Read before the string exists; read afterwards, the count would end one below start.
  const long start = ombrix::com::testing::LiveAllocationCount();
  VARIANT dst = BstrVariant(u"old");
  VARIANT src;
  VariantInit(&src);
  src.vt = VT_I4;
  src.lVal = -5;
  ASSERT_EQ(VariantCopy(&dst, &src), S_OK);
  EXPECT_EQ(dst.vt, VT_I4);
  EXPECT_EQ(dst.lVal, -5);
  EXPECT_EQ(ombrix::com::testing::LiveAllocationCount(), start) << "the old BSTR was freed";
}

TEST(Variant, CopyFromAVariantHoldingTheLastReferenceIntoItself) {
  // dst is a shallow alias of src's object: the only reference lives in dst. Copying must take
  // the new reference before dropping dst's.
  ITestWidget* widget = NewWidget();
  VARIANT dst;
  VariantInit(&dst);
  dst.vt = VT_UNKNOWN;
  dst.punkVal = widget;
  VARIANT alias = dst;  // owns nothing
  ASSERT_EQ(VariantCopy(&dst, &alias), S_OK);
  EXPECT_EQ(CountedWidget::live, 1);
  EXPECT_EQ(RefCount(widget), 1u);
  // alias is not cleared, since it holds the same pointer and a second release would hit a
  // destroyed widget.
  VariantClear(&dst);
  EXPECT_EQ(CountedWidget::live, 0);
}

TEST(Variant, ByReferenceValuesOwnNothing) {
  BSTR owned = SysAllocString(u"kept");
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BYREF | VT_BSTR;
  v.pbstrVal = &owned;
  VARIANT copy;
  VariantInit(&copy);
  ASSERT_EQ(VariantCopy(&copy, &v), S_OK);
  // The copy points at the same BSTR variable, so no new string was made and neither clear may
  // free one.
  EXPECT_EQ(copy.pbstrVal, &owned);
  EXPECT_EQ(VariantClear(&v), S_OK);
  EXPECT_EQ(VariantClear(&copy), S_OK);
  EXPECT_EQ(std::u16string(owned), u"kept");
  SysFreeString(owned);
}

TEST(Variant, RejectsBadArgumentsAndUnknownTypes) {
  VARIANT good;
  VariantInit(&good);
  EXPECT_EQ(VariantClear(nullptr), E_INVALIDARG);
  EXPECT_EQ(VariantCopy(nullptr, &good), E_INVALIDARG);
  EXPECT_EQ(VariantCopy(&good, nullptr), E_INVALIDARG);

  // VT_VARIANT is legal only together with VT_BYREF, and VT_EMPTY has no value to refer to.
  for (VARTYPE bad : {VARTYPE{VT_VARIANT}, VARTYPE{0x2000 | VT_I4}, VARTYPE{64}, VARTYPE{VT_BYREF | VT_EMPTY}}) {
    VARIANT v;
    VariantInit(&v);
    v.vt = bad;
    EXPECT_EQ(VariantClear(&v), DISP_E_BADVARTYPE) << bad;
    EXPECT_EQ(v.vt, bad) << "left untouched";
    VARIANT dst;
    VariantInit(&dst);
    // A value that must survive: the source type has to be checked before the destination is
    // cleared.
    dst.vt = VT_I4;
    dst.lVal = 9;
    EXPECT_EQ(VariantCopy(&dst, &v), DISP_E_BADVARTYPE) << bad;
    EXPECT_EQ(dst.lVal, 9) << "destination untouched";
  }
}

TEST(Variant, CopyToItselfIsANoOp) {
  VARIANT v = BstrVariant(u"same");
  BSTR before = v.bstrVal;
  // Clearing the destination first would free the very string that is to be copied.
  EXPECT_EQ(VariantCopy(&v, &v), S_OK);
  EXPECT_EQ(v.bstrVal, before);
  VariantClear(&v);
}

}  // namespace
