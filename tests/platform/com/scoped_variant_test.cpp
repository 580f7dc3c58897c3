#include "platform/com/scoped_variant.h"

#include <gtest/gtest.h>

#include "platform/com/task_allocator.h"
#include "tests/platform/com/counted_widget.h"

namespace {

using ombrix::com::testing::LiveAllocationCount;

TEST(ScopedVariant, StartsEmpty) {
  const ScopedVariant value;
  EXPECT_EQ(value.Get()->vt, VT_EMPTY);
}

TEST(ScopedVariant, FreesTheBstrItHoldsWhenItGoes) {
  const long before = LiveAllocationCount();
  {
    ScopedVariant value;
    V_BSTR(value.Get()) = SysAllocString(u"CAM1:");
    V_VT(value.Get()) = VT_BSTR;
    EXPECT_EQ(LiveAllocationCount(), before + 1);
  }
  EXPECT_EQ(LiveAllocationCount(), before);
}

TEST(ScopedVariant, ReleasesTheInterfaceItHoldsWhenItGoes) {
  const int before = CountedWidget::live;
  {
    ScopedVariant value;
    V_UNKNOWN(value.Get()) = NewWidget();  // the holder takes the creation reference
    V_VT(value.Get()) = VT_UNKNOWN;
    EXPECT_EQ(CountedWidget::live, before + 1);
  }
  EXPECT_EQ(CountedWidget::live, before);
}

}  // namespace
