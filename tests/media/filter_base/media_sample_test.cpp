/*
 * Checks what a media sample reports about its times, length, flags and media type, using a real
 * sample drawn from a real allocator. The fixture configures and commits the allocator and then
 * takes its single buffer, and each test sets properties on that sample and reads them back.
 * Failing calls are checked too, for their code and for what they leave in the sample or in the
 * caller's variables.
 */
#include "media/filter_base/media_sample.h"

#include <gtest/gtest.h>

#include "media/filter_base/mem_allocator.h"
#include "tests/media/filter_base/test_filters.h"
#include "tests/support/video_type.h"

namespace ombrix::media {
namespace {

class MediaSampleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    allocator_ = com::MakeComObject<MemAllocator>();
    // One buffer of 100 bytes, alignment 1, no prefix. The length test relies on the 100.
    ALLOCATOR_PROPERTIES request{1, 100, 1, 0};
    ALLOCATOR_PROPERTIES actual{};
    ASSERT_EQ(allocator_->SetProperties(&request, &actual), S_OK);
    // Properties have to be set before the commit, and GetBuffer needs a committed allocator.
    ASSERT_EQ(allocator_->Commit(), S_OK);
    ASSERT_EQ(allocator_->GetBuffer(sample_.Put(), nullptr, nullptr, 0), S_OK);
  }

  ComPtr<MemAllocator> allocator_;
  // Declared after allocator_, so it is released first and its buffer goes back while the fixture
  // still holds the allocator.
  ComPtr<IMediaSample> sample_;
};

struct TimeCase {
  const char* name;
  bool giveStart;
  bool giveStop;
  HRESULT expected;
  // -1 means that GetTime must leave the caller's variable as it was.
  REFERENCE_TIME start;  // what GetTime reports
  REFERENCE_TIME stop;
};

void PrintTo(const TimeCase& c, std::ostream* out) { *out << c.name; }

class SampleTimes : public MediaSampleTest, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(SampleTimes, GetTimeReportsWhatWasSet) {
  REFERENCE_TIME start = 400000;
  REFERENCE_TIME stop = 733333;
  sample_->SetTime(GetParam().giveStart ? &start : nullptr, GetParam().giveStop ? &stop : nullptr);
  // Start values that no case sets, so an untouched output can be told from a written one.
  REFERENCE_TIME gotStart = -1;
  REFERENCE_TIME gotStop = -1;
  EXPECT_EQ(sample_->GetTime(&gotStart, &gotStop), GetParam().expected);
  EXPECT_EQ(gotStart, GetParam().start);
  EXPECT_EQ(gotStop, GetParam().stop);
}

// A start without a stop gets a stop one unit later, 400000 to 400001, with a success code that
// says so. A stop without a start counts as no time at all.
INSTANTIATE_TEST_SUITE_P(Cases, SampleTimes,
                         ::testing::Values(TimeCase{"Both", true, true, S_OK, 400000, 733333},
                                           TimeCase{"StartOnly", true, false, VFW_S_NO_STOP_TIME, 400000, 400001},
                                           TimeCase{"None", false, false, VFW_E_SAMPLE_TIME_NOT_SET, -1, -1},
                                           TimeCase{"StopWithoutStart", false, true, VFW_E_SAMPLE_TIME_NOT_SET, -1, -1}),
                         [](const ::testing::TestParamInfo<TimeCase>& info) { return info.param.name; });

TEST_F(MediaSampleTest, ActualLengthStaysWithinTheBuffer) {
  EXPECT_EQ(sample_->SetActualDataLength(100), S_OK);
  EXPECT_EQ(sample_->SetActualDataLength(101), VFW_E_BUFFER_OVERFLOW);
  EXPECT_EQ(sample_->SetActualDataLength(-1), VFW_E_BUFFER_OVERFLOW);
  // Neither refused length was stored: 101 is one past the buffer and -1 is negative, and the 100
  // set first remains.
  EXPECT_EQ(sample_->GetActualDataLength(), 100);
}

TEST_F(MediaSampleTest, MediaTimeAndFlags) {
  LONGLONG start = -1;
  LONGLONG stop = -1;
  EXPECT_EQ(sample_->GetMediaTime(&start, &stop), VFW_E_MEDIA_TIME_NOT_SET);
  LONGLONG frame = 7;
  // Without a stop the range covers one unit, so start 7 gives stop 8.
  sample_->SetMediaTime(&frame, nullptr);
  ASSERT_EQ(sample_->GetMediaTime(&start, &stop), S_OK);
  EXPECT_EQ(start, 7);
  EXPECT_EQ(stop, 8);

  // The flags answer with S_OK for yes and S_FALSE for no. S_OK is zero, so the result can't be
  // used as a plain bool.
  EXPECT_EQ(sample_->IsDiscontinuity(), S_FALSE);
  sample_->SetDiscontinuity(TRUE);
  EXPECT_EQ(sample_->IsDiscontinuity(), S_OK);
  sample_->SetSyncPoint(TRUE);
  EXPECT_EQ(sample_->IsSyncPoint(), S_OK);
}

TEST_F(MediaSampleTest, MediaTypeIsACopyHandedOutAsANewRecord) {
  // A non-null junk pointer shows that the output is cleared when the sample has no type.
  AM_MEDIA_TYPE* none = reinterpret_cast<AM_MEDIA_TYPE*>(1);
  EXPECT_EQ(sample_->GetMediaType(&none), S_FALSE);
  EXPECT_EQ(none, nullptr);
  MediaType type = test_support::VideoType(32, 16);
  AM_MEDIA_TYPE given = type.Get();
  ASSERT_EQ(sample_->SetMediaType(&given), S_OK);
  AM_MEDIA_TYPE* got = nullptr;
  ASSERT_EQ(sample_->GetMediaType(&got), S_OK);
  MediaTypeRecord owned(got);
  // Different block addresses with equal contents prove a deep copy.
  EXPECT_NE(got->pbFormat, type.Get().pbFormat);
  EXPECT_TRUE(IsSameMediaType(*got, type.Get()));
}

}  // namespace
}  // namespace ombrix::media
