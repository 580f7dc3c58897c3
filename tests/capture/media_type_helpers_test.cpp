// The media-type helpers: deep copies on the task allocator, a reference on pUnk per copy, and
// nothing left behind by free and delete.
#include "capture/media_type_helpers.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "platform/com/task_allocator.h"

namespace {

using ombrix::com::testing::LiveAllocationCount;
using ombrix::com::testing::ScopedAllocationFailure;

// Lives on the test's stack, so Release only counts down and never deletes. refs starts at 1 for
// the test's own reference; a copy that holds pUnk shows as 2.
class CountedUnknown : public IUnknown {
 public:
  HRESULT QueryInterface(REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  ULONG refs = 1;
};

// mt points at unknown and block inside the same object, so a Source must stay where it was built:
// a copied one would still point into the original.
struct Source {
  Source() {
    mt.majortype = MEDIATYPE_Video;
    mt.pUnk = &unknown;
    mt.cbFormat = sizeof block;
    mt.pbFormat = block;
  }
  CountedUnknown unknown;
  BYTE block[6] = {1, 2, 3, 4, 5, 6};
  AM_MEDIA_TYPE mt{};
};

TEST(MediaTypeHelpersTest, CreateCopiesTheBlockAndReferencesTheObject) {
  Source source;
  const long before = LiveAllocationCount();
  AM_MEDIA_TYPE* copy = CreateMediaType(&source.mt);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->majortype, MEDIATYPE_Video);
  // Fatal on purpose: if the copy shared the source's block, going on to DeleteMediaType would
  // hand a stack array to the allocator.
  ASSERT_NE(copy->pbFormat, source.block);
  EXPECT_EQ(std::vector<BYTE>(copy->pbFormat, copy->pbFormat + copy->cbFormat),
            std::vector<BYTE>(std::begin(source.block), std::end(source.block)));
  EXPECT_EQ(source.unknown.refs, 2u);
  DeleteMediaType(copy);
  EXPECT_EQ(source.unknown.refs, 1u);
  EXPECT_EQ(LiveAllocationCount(), before);
  DeleteMediaType(nullptr);  // ignored
}

TEST(MediaTypeHelpersTest, FreeEmptiesTheRecordButKeepsIt) {
  Source source;
  // The record itself is on the stack, so it must go to FreeMediaType, which lets go of what the
  // record points to, and not to DeleteMediaType, which frees the record too.
  AM_MEDIA_TYPE copy{};
  ASSERT_EQ(CopyMediaType(&copy, &source.mt), S_OK);
  FreeMediaType(copy);
  EXPECT_EQ(copy.cbFormat, 0u);
  EXPECT_EQ(copy.pbFormat, nullptr);
  EXPECT_EQ(copy.pUnk, nullptr);
  EXPECT_EQ(copy.majortype, MEDIATYPE_Video);
  EXPECT_EQ(source.unknown.refs, 1u);
}

TEST(MediaTypeHelpersTest, ABlockThatCannotBeAllocatedLeavesNoBlockAndNoRecord) {
  Source source;
  const long before = LiveAllocationCount();
  AM_MEDIA_TYPE copy{};
  {
    ScopedAllocationFailure noMemory;
    EXPECT_EQ(CopyMediaType(&copy, &source.mt), E_OUTOFMEMORY);
  }
  EXPECT_EQ(copy.cbFormat, 0u);
  EXPECT_EQ(copy.pbFormat, nullptr);
  // Freeing after a failed copy must be harmless: the reference count checked at the end has to be
  // 1 again, neither raised by the failed copy nor dropped twice.
  FreeMediaType(copy);
  {
    ScopedAllocationFailure secondFails({.skip = 1, .fail = 1});
    EXPECT_EQ(CreateMediaType(&source.mt), nullptr);  // the record came, its block did not
  }
  {
    ScopedAllocationFailure noMemory;
    EXPECT_EQ(CreateMediaType(&source.mt), nullptr);
  }
  EXPECT_EQ(source.unknown.refs, 1u);
  // Equal counts also show that the record allocated in the skip = 1 case was given back when its
  // block failed.
  EXPECT_EQ(LiveAllocationCount(), before);
}

}  // namespace
