/*
 * Checks which ComPtr operations add a reference, which hand one over and which release one.
 * RefCount shows the owners of a widget while it lives, and the static live count shows whether
 * widgets were destroyed. NewWidget returns a pointer that already carries one reference, so a
 * test either adopts it with Attach or releases it by hand.
 */
#include "platform/com/com_ptr.h"

#include <gtest/gtest.h>

#include "tests/platform/com/counted_widget.h"

namespace {

// Compares the live count with its value at SetUp instead of zero, so a widget leaked by an
// earlier test is not blamed on this one. TearDown runs after the test body, when the body's local
// holders are gone.
class ComPtrTest : public ::testing::Test {
 protected:
  void SetUp() override { live_at_start_ = CountedWidget::live; }
  void TearDown() override { EXPECT_EQ(CountedWidget::live, live_at_start_) << "a widget leaked or was freed twice"; }

 private:
  int live_at_start_ = 0;
};

TEST_F(ComPtrTest, CopyAddsAReferenceAndEachHolderReleasesItsOwn) {
  ComPtr<ITestWidget> a;
  a.Attach(NewWidget());
  {
    ComPtr<ITestWidget> b = a;
    ComPtr<ITestWidget> c;
    c = b;
    // Copy construction and copy assignment both add: a, b and c own one reference each.
    EXPECT_EQ(RefCount(a.Get()), 3u);
    EXPECT_EQ(b, a);
  }
  EXPECT_EQ(RefCount(a.Get()), 1u);
}

TEST_F(ComPtrTest, MoveEmptiesTheSourceWithoutTouchingTheCount) {
  ComPtr<ITestWidget> a;
  a.Attach(NewWidget());
  // Borrowed, not counted: raw is usable only while some holder keeps the widget alive.
  ITestWidget* raw = a.Get();
  ComPtr<ITestWidget> b = std::move(a);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(b.Get(), raw);
  EXPECT_EQ(RefCount(raw), 1u);

  ComPtr<ITestWidget> c;
  c.Attach(NewWidget());
  c = std::move(b);  // releases c's old widget, takes b's
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(c.Get(), raw);
  EXPECT_EQ(CountedWidget::live, 1);
}

TEST_F(ComPtrTest, RawAssignmentAddsAReferenceAndReleasesTheOldValue) {
  ITestWidget* first = NewWidget(1);
  ITestWidget* second = NewWidget(2);
  {
    ComPtr<ITestWidget> p(first);
    // One reference still belongs to the test, from NewWidget; the holder added the other.
    EXPECT_EQ(RefCount(first), 2u);
    p = second;
    EXPECT_EQ(RefCount(first), 1u);
    EXPECT_EQ(RefCount(second), 2u);
    p = second;  // the same pointer again: must not drop to zero in between
    p = p.Get();
    EXPECT_EQ(RefCount(second), 2u);
  }
  EXPECT_EQ(RefCount(second), 1u);
  // The creation references were never given to a holder, so without these two calls TearDown
  // would find two widgets too many.
  first->Release();
  second->Release();
}

TEST_F(ComPtrTest, AttachAdoptsAndDetachHandsBackWithoutCounting) {
  ComPtr<ITestWidget> p;
  p.Attach(NewWidget());
  EXPECT_EQ(RefCount(p.Get()), 1u);
  ITestWidget* raw = p.Detach();
  EXPECT_FALSE(p);
  EXPECT_EQ(RefCount(raw), 1u);
  p.Attach(raw);
  p.Attach(NewWidget(3));  // releases the first one
  EXPECT_EQ(CountedWidget::live, 1);
  EXPECT_EQ(p->Value(), 3);
}

TEST_F(ComPtrTest, ResetAndNullAssignmentRelease) {
  ComPtr<ITestWidget> p;
  p.Attach(NewWidget());
  p.Reset();
  EXPECT_EQ(CountedWidget::live, 0);
  EXPECT_EQ(p, nullptr);
  p.Reset();  // empty: nothing to do
  p.Attach(NewWidget());
  p = nullptr;
  EXPECT_EQ(CountedWidget::live, 0);
}

TEST_F(ComPtrTest, PutReleasesTheOldValueBeforeTheOutParameterIsFilled) {
  ComPtr<ITestWidget> p;
  p.Attach(NewWidget(1));
  // The caller overwrites the slot without looking, so a pointer left in it would be lost together
  // with its reference.
  ITestWidget** slot = p.Put();
  EXPECT_EQ(CountedWidget::live, 0);
  EXPECT_EQ(*slot, nullptr);
  *slot = NewWidget(2);
  EXPECT_EQ(p->Value(), 2);

  ComPtr<ITestWidget> q;
  // QueryInterface hands out an owned reference, which lands in q without a further AddRef: one
  // for p, one for q.
  ASSERT_EQ(p->QueryInterface(IID_ITestWidget, q.PutVoid()), S_OK);
  EXPECT_EQ(RefCount(p.Get()), 2u);
}

TEST_F(ComPtrTest, AsQueriesIntoAnotherHolder) {
  ComPtr<ITestWidget> widget;
  widget.Attach(NewWidget(5));
  ComPtr<ITestGadget> gadget;
  ASSERT_EQ(widget.As(IID_ITestGadget, &gadget), S_OK);
  // Size is twice the value, 5 * 2 = 10, so the gadget is the same object as the widget.
  EXPECT_EQ(gadget->Size(), 10);
  EXPECT_EQ(RefCount(widget.Get()), 2u);

  ComPtr<IUnknown> unknown;
  EXPECT_EQ(widget.As(IID_IPropertyBag, &unknown), E_NOINTERFACE);
  EXPECT_EQ(unknown, nullptr);
  EXPECT_EQ(widget.As(IID_ITestGadget, static_cast<ComPtr<ITestGadget>*>(nullptr)), E_POINTER);
  // An empty holder empties the target instead of calling through null.
  EXPECT_EQ(ComPtr<ITestWidget>().As(IID_ITestGadget, &gadget), E_POINTER);
  // gadget was filled before the failed call, so null shows that the target was emptied; TearDown
  // would notice if its reference had been lost.
  EXPECT_EQ(gadget, nullptr);
}

TEST_F(ComPtrTest, CopyToGivesTheCallerItsOwnReference) {
  ComPtr<ITestWidget> p;
  p.Attach(NewWidget());
  ITestWidget* out = nullptr;
  ASSERT_EQ(p.CopyTo(&out), S_OK);
  EXPECT_EQ(out, p.Get());
  EXPECT_EQ(RefCount(out), 2u);
  // No holder owns the reference in out, so it is released by hand.
  out->Release();
  EXPECT_EQ(p.CopyTo(nullptr), E_POINTER);
}

// The reason the holder exists: each early exit path must release what was obtained.
HRESULT UseTwoWidgetsAndFailHalfway(bool fail_early) {
  ComPtr<ITestWidget> a;
  a.Attach(NewWidget());
  if (fail_early) return E_FAIL;
  ComPtr<ITestGadget> b;
  HRESULT hr = a.As(IID_ITestGadget, &b);
  // Success leaves early as well, now with both holders filled; they are destroyed in reverse
  // order, b and then a.
  if (SUCCEEDED(hr)) return E_ABORT;
  return hr;
}

TEST_F(ComPtrTest, EarlyReturnsLeakNothing) {
  // The codes only prove which exit was taken; the leak check is the one in TearDown.
  EXPECT_EQ(UseTwoWidgetsAndFailHalfway(true), E_FAIL);
  EXPECT_EQ(UseTwoWidgetsAndFailHalfway(false), E_ABORT);
}

TEST_F(ComPtrTest, ConvertsToAHolderOfABaseInterface) {
  ComPtr<ITestWidget> widget;
  widget.Attach(NewWidget());
  ComPtr<IUnknown> unknown = widget;
  EXPECT_EQ(RefCount(widget.Get()), 2u);
}

}  // namespace
