/*
 * Checks how media type records are copied, compared and matched, with most weight on who owns the
 * format block and the pUnk reference. Ownership is measured from outside: the task allocator's
 * live count shows blocks gained or lost, and a small COM object shows references. The matching
 * tests compare a fixed 64x48 YUY2 type with patterns and with other sizes.
 */
#include "media/filter_base/media_type.h"

#include <gtest/gtest.h>

#include "platform/com/com_object.h"
#include "platform/com/task_allocator.h"
#include "tests/media/filter_base/test_filters.h"
#include "tests/support/video_type.h"

namespace ombrix::media {
namespace {

using com::testing::LiveAllocationCount;
using com::testing::ScopedAllocationFailure;
using test_support::VideoType;

// An object whose references a test can count.
class Counted final : public com::ComObject<Counted, IUnknown> {
 public:
  static std::span<const com::InterfaceEntry> InterfaceTable() {
    static constexpr com::InterfaceEntry kTable[] = {Entry<IUnknown>(IID_IUnknown)};
    return kTable;
  }
  // COM has no call to read the count, so this adds a reference and returns what Release reports
  // after dropping it. An object held by one ComPtr gives 1.
  ULONG Count() {
    AddRef();
    return Release();
  }
};

TEST(MediaTypeHelpers, CopyOwnsItsBlockAndReference) {
  ComPtr<Counted> unk = com::MakeComObject<Counted>();
  MediaType source = VideoType(64, 48);
  // A plain struct copy that borrows the format block of source and the reference held by unk. It
  // owns neither, so it must not be freed and must not outlive them.
  AM_MEDIA_TYPE withUnk = source.Get();
  withUnk.pUnk = unk.Get();
  // Taken after source has its block, so only what the copy allocates shows up.
  long blocksBefore = LiveAllocationCount();

  AM_MEDIA_TYPE* created = CreateMediaType(withUnk);
  ASSERT_NE(created, nullptr);
  EXPECT_NE(created->pbFormat, withUnk.pbFormat);
  EXPECT_TRUE(IsSameMediaType(*created, withUnk));
  // One reference is held by unk and one by the created record.
  EXPECT_EQ(unk->Count(), 2u);
  EXPECT_EQ(LiveAllocationCount(), blocksBefore + 2);  // record and block

  DeleteMediaType(created);
  EXPECT_EQ(unk->Count(), 1u);
  EXPECT_EQ(LiveAllocationCount(), blocksBefore);
}

TEST(MediaTypeHelpers, OutOfMemoryLeavesNoBlockAndNoReference) {
  ComPtr<Counted> unk = com::MakeComObject<Counted>();
  MediaType source = VideoType(64, 48);
  AM_MEDIA_TYPE withUnk = source.Get();
  withUnk.pUnk = unk.Get();
  AM_MEDIA_TYPE target{};
  {
    // Allocations fail only inside this scope, so everything the calls need as input is built
    // before it.
    ScopedAllocationFailure fail;
    EXPECT_EQ(CopyMediaType(&target, withUnk), E_OUTOFMEMORY);
    EXPECT_EQ(CreateMediaType(withUnk), nullptr);
    MediaType held;
    EXPECT_EQ(held.Set(withUnk), E_OUTOFMEMORY);
    EXPECT_FALSE(held.IsSet());
  }
  // The failed copy leaves target empty, and the count of 1 shows that no reference to unk was
  // kept by any of the three calls.
  EXPECT_EQ(target.pbFormat, nullptr);
  EXPECT_EQ(target.cbFormat, 0u);
  EXPECT_EQ(target.pUnk, nullptr);
  EXPECT_EQ(unk->Count(), 1u);
}

TEST(MediaTypeHelpers, SetFromItsOwnRecordKeepsTheType) {
  MediaType type = VideoType(64, 48);
  MediaType expected = VideoType(64, 48);
  // The argument is the object's own record. If Set freed its old block before copying, it would
  // read released memory, so the result is compared with a separately built type.
  ASSERT_EQ(type.Set(type.Get()), S_OK);
  EXPECT_TRUE(IsSameMediaType(type.Get(), expected.Get()));
  ASSERT_NE(type.FormatAs<VIDEOINFOHEADER>(), nullptr);
  EXPECT_EQ(type.FormatAs<VIDEOINFOHEADER>()->bmiHeader.biWidth, 64);
}

// The three GUIDs form the pattern, with GUID_NULL as the wildcard; matches is the expected answer
// for a 64x48 YUY2 video type.
struct PartialCase {
  const char* name;
  GUID major;
  GUID sub;
  GUID format;
  bool matches;
};

void PrintTo(const PartialCase& c, std::ostream* out) { *out << c.name; }

class PartialTypeMatch : public ::testing::TestWithParam<PartialCase> {};

TEST_P(PartialTypeMatch, NullFieldsMatchAnything) {
  MediaType yuy2 = VideoType(64, 48);
  AM_MEDIA_TYPE pattern{};
  pattern.majortype = GetParam().major;
  pattern.subtype = GetParam().sub;
  pattern.formattype = GetParam().format;
  EXPECT_EQ(MatchesPartialType(yuy2.Get(), pattern), GetParam().matches);
}

// Each field that is not null must agree by itself: OtherSubtype and OtherFormat fail although
// their major type is left open.
INSTANTIATE_TEST_SUITE_P(
    Cases, PartialTypeMatch,
    ::testing::Values(PartialCase{"AllNull", GUID_NULL, GUID_NULL, GUID_NULL, true},
                      PartialCase{"MajorOnly", MEDIATYPE_Video, GUID_NULL, GUID_NULL, true},
                      PartialCase{"WrongMajor", MEDIATYPE_Audio, GUID_NULL, GUID_NULL, false},
                      PartialCase{"SameSubtype", MEDIATYPE_Video, MEDIASUBTYPE_YUY2, GUID_NULL, true},
                      PartialCase{"OtherSubtype", GUID_NULL, MEDIASUBTYPE_MJPG, GUID_NULL, false},
                      PartialCase{"OtherFormat", GUID_NULL, GUID_NULL, FORMAT_WaveFormatEx, false},
                      PartialCase{"Full", MEDIATYPE_Video, MEDIASUBTYPE_YUY2, FORMAT_VideoInfo, true}),
    [](const ::testing::TestParamInfo<PartialCase>& info) { return info.param.name; });

TEST(MediaTypeHelpers, SameTypeComparesFormatBytes) {
  MediaType small = VideoType(64, 48);
  MediaType large = VideoType(640, 480);
  EXPECT_TRUE(IsSameMediaType(small.Get(), VideoType(64, 48).Get()));
  // The two types share all their GUIDs and differ only in the format block, so comparing GUIDs
  // alone would call them equal.
  EXPECT_FALSE(IsSameMediaType(small.Get(), large.Get()));
  EXPECT_TRUE(MatchesPartialType(small.Get(), small.Get()));
  // A pattern that carries a format block must match it as well, so a complete type matches only
  // its own size.
  EXPECT_FALSE(MatchesPartialType(small.Get(), large.Get()));
}

}  // namespace
}  // namespace ombrix::media
