/*
 * Checks the COM task allocator together with its test hooks, a count of live blocks and a guard
 * that makes allocations fail by plan. The count is compared with its value at the start of a
 * test, not with zero. A guard acts from its construction to its destruction, can be nested, and
 * can be limited to its own thread. BSTR and VARIANT copies are covered too, because the same
 * guard makes them fail.
 */
#include "platform/com/task_allocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "platform/com/bstr.h"
#include "platform/com/variant.h"

namespace {

using ombrix::com::testing::LiveAllocationCount;
using ombrix::com::testing::ScopedAllocationFailure;

TEST(TaskAllocator, LiveCountFollowsAllocAndFree) {
  const long start = LiveAllocationCount();
  void* a = CoTaskMemAlloc(16);
  // Even a zero-size request yields a distinct block that has to be freed, hence start + 2 below.
  void* zero = CoTaskMemAlloc(0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(zero, nullptr) << "a zero-size request is not out of memory";
  EXPECT_NE(a, zero);
  EXPECT_EQ(LiveAllocationCount(), start + 2);
  CoTaskMemFree(a);
  CoTaskMemFree(zero);
  CoTaskMemFree(nullptr);
  EXPECT_EQ(LiveAllocationCount(), start);
}

TEST(TaskAllocator, ReallocKeepsContentsAndFreesOnZero) {
  const long start = LiveAllocationCount();
  auto* p = static_cast<char*>(CoTaskMemRealloc(nullptr, 4));
  ASSERT_NE(p, nullptr);
  // Four bytes include the terminator, so the text can still be compared as a string after the
  // block grows.
  std::memcpy(p, "abc", 4);
  p = static_cast<char*>(CoTaskMemRealloc(p, 4096));
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p, "abc");
  EXPECT_EQ(LiveAllocationCount(), start + 1);
  // Size zero frees the block, so null is no failure here and p must not be used or freed again.
  EXPECT_EQ(CoTaskMemRealloc(p, 0), nullptr);
  EXPECT_EQ(LiveAllocationCount(), start);
}

TEST(TaskAllocator, FailedReallocLeavesTheBlockIntact) {
  auto* p = static_cast<char*>(CoTaskMemAlloc(4));
  ASSERT_NE(p, nullptr);
  std::memcpy(p, "xyz", 4);
  {
    ScopedAllocationFailure fail;
    // The result is not assigned to p: on failure the old block is still owned, and its only
    // pointer would be lost.
    EXPECT_EQ(CoTaskMemRealloc(p, 64), nullptr);
  }
  EXPECT_STREQ(p, "xyz");
  CoTaskMemFree(p);
}

TEST(TaskAllocator, FailurePlanSkipsThenFailsThenLetsThrough) {
  const long start = LiveAllocationCount();
  // Call 1 is let through, calls 2 and 3 fail, and call 4 succeeds because the plan is used up.
  ScopedAllocationFailure fail({.skip = 1, .fail = 2});
  void* first = CoTaskMemAlloc(8);
  void* second = CoTaskMemAlloc(8);
  void* third = CoTaskMemAlloc(8);
  void* fourth = CoTaskMemAlloc(8);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(third, nullptr);
  EXPECT_NE(fourth, nullptr);
  EXPECT_EQ(fail.FailedCount(), 2);
  CoTaskMemFree(first);
  CoTaskMemFree(fourth);
  EXPECT_EQ(LiveAllocationCount(), start) << "failed allocations are not counted as live";
}

TEST(TaskAllocator, NestedGuardsRestoreTheOuterPlan) {
  ScopedAllocationFailure outer;  // everything fails
  {
    ScopedAllocationFailure inner({.fail = 0});  // nothing fails
    void* p = CoTaskMemAlloc(8);
    EXPECT_NE(p, nullptr);
    CoTaskMemFree(p);
  }
  EXPECT_EQ(CoTaskMemAlloc(8), nullptr);
  // Only the failure after the inner guard counts here; the allocation made under it is not
  // charged to the outer plan.
  EXPECT_EQ(outer.FailedCount(), 1);
}

TEST(TaskAllocator, AllocationSucceedsAgainAfterTheGuard) {
  { ScopedAllocationFailure fail; }
  void* p = CoTaskMemAlloc(8);
  EXPECT_NE(p, nullptr);
  CoTaskMemFree(p);
}

TEST(TaskAllocator, ThisThreadOnlyPlanSparesOtherThreads) {
  ScopedAllocationFailure fail({.this_thread_only = true});
  void* other = nullptr;
  std::thread worker([&] { other = CoTaskMemAlloc(8); });
  // The join also makes the worker's write to other visible before it is read.
  worker.join();
  EXPECT_NE(other, nullptr);
  CoTaskMemFree(other);
  EXPECT_EQ(CoTaskMemAlloc(8), nullptr);
  EXPECT_EQ(fail.FailedCount(), 1);
}

TEST(TaskAllocator, FailureReachesStringAndVariantCopies) {
  BSTR source = SysAllocString(u"CAM1:");
  ASSERT_NE(source, nullptr);
  VARIANT src;
  VariantInit(&src);
  src.vt = VT_BSTR;
  src.bstrVal = source;
  VARIANT dst;
  VariantInit(&dst);
  dst.vt = VT_I4;
  dst.lVal = 42;
  {
    ScopedAllocationFailure fail;
    EXPECT_EQ(SysAllocString(u"x"), nullptr);
    EXPECT_EQ(SysAllocStringLen(u"x", 1), nullptr);
    BSTR kept = source;
    EXPECT_EQ(SysReAllocString(&kept, u"longer"), FALSE);
    EXPECT_EQ(kept, source) << "a failed reallocation keeps the old string";
    EXPECT_EQ(VariantCopy(&dst, &src), E_OUTOFMEMORY);
  }
  // Running out of memory leaves the destination empty instead of holding the old 42, so it owns
  // nothing.
  EXPECT_EQ(dst.vt, VT_EMPTY);
  // src owns the string that source points to; a SysFreeString on top would free it twice.
  EXPECT_EQ(VariantClear(&src), S_OK);
}

}  // namespace
