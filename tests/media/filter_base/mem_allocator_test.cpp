/*
 * Puts a pool of media samples through its life: set the sizes, commit, take samples, give them
 * back by dropping references, decommit. Many tests get a ready pool from CommittedAllocator and
 * draw from it with Take. A pool of one buffer is the usual setup, because with its only sample
 * out the next GetBuffer has to wait, time out or fail. Commit needs sizes first, and new sizes
 * need a pool that is decommitted and has no sample out.
 */
#include "media/filter_base/mem_allocator.h"

#include <gtest/gtest.h>

#include <future>

#include "tests/media/filter_base/fake_graph.h"

namespace ombrix::media {
namespace {

using testing::kWait;

// Uses EXPECT because the ASSERT macros return without a value and so need a void function.
ComPtr<MemAllocator> CommittedAllocator(LONG buffers, LONG bytes, LONG align = 1, LONG prefix = 0) {
  ComPtr<MemAllocator> allocator = com::MakeComObject<MemAllocator>();
  ALLOCATOR_PROPERTIES request{buffers, bytes, align, prefix};
  ALLOCATOR_PROPERTIES actual{};
  EXPECT_EQ(allocator->SetProperties(&request, &actual), S_OK);
  EXPECT_EQ(allocator->Commit(), S_OK);
  return allocator;
}

// With flags 0 GetBuffer blocks while no sample is free; a test that must not hang passes
// AM_GBF_NOWAIT.
ComPtr<IMediaSample> Take(IMemAllocator* allocator, DWORD flags = 0) {
  ComPtr<IMediaSample> sample;
  EXPECT_EQ(allocator->GetBuffer(sample.Put(), nullptr, nullptr, flags), S_OK);
  return sample;
}

struct PropertiesCase {
  const char* name;
  ALLOCATOR_PROPERTIES request;
  HRESULT expected;
};

void PrintTo(const PropertiesCase& c, std::ostream* out) { *out << c.name; }

class AllocatorProperties : public ::testing::TestWithParam<PropertiesCase> {};

TEST_P(AllocatorProperties, ChecksTheRequest) {
  ComPtr<MemAllocator> allocator = com::MakeComObject<MemAllocator>();
  ALLOCATOR_PROPERTIES request = GetParam().request;
  ALLOCATOR_PROPERTIES actual{-7, -7, -7, -7};
  EXPECT_EQ(allocator->SetProperties(&request, &actual), GetParam().expected);
  if (GetParam().expected == S_OK) {
    EXPECT_EQ(actual.cBuffers, request.cBuffers);
    EXPECT_EQ(actual.cbBuffer, request.cbBuffer);
    // Not compared with the request, as an alignment of 0 has to come back as at least 1.
    EXPECT_GE(actual.cbAlign, 1);
  } else {
    EXPECT_EQ(actual.cBuffers, -7);  // untouched on failure
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AllocatorProperties,
    ::testing::Values(PropertiesCase{"Plain", {2, 100, 1, 0}, S_OK},
                      PropertiesCase{"AlignZeroMeansOne", {2, 100, 0, 0}, S_OK},
                      PropertiesCase{"AlignSixteenWithPrefix", {1, 10, 16, 8}, S_OK},
                      PropertiesCase{"NoBuffers", {0, 100, 1, 0}, E_INVALIDARG},
                      PropertiesCase{"NoBytes", {2, 0, 1, 0}, E_INVALIDARG},
                      PropertiesCase{"AlignNotPowerOfTwo", {2, 100, 3, 0}, VFW_E_BADALIGN}),
    [](const ::testing::TestParamInfo<PropertiesCase>& info) { return info.param.name; });

TEST(MemAllocator, StatesRefuseWhatTheyCannotDo) {
  ComPtr<MemAllocator> allocator = com::MakeComObject<MemAllocator>();
  EXPECT_EQ(allocator->Commit(), VFW_E_SIZENOTSET);
  ComPtr<IMediaSample> sample;
  EXPECT_EQ(allocator->GetBuffer(sample.Put(), nullptr, nullptr, 0), VFW_E_NOT_COMMITTED);

  allocator = CommittedAllocator(1, 16);
  // Valid by itself, so it is the state of the pool that refuses it.
  ALLOCATOR_PROPERTIES request{1, 32, 1, 0};
  ALLOCATOR_PROPERTIES actual{};
  EXPECT_EQ(allocator->SetProperties(&request, &actual), VFW_E_ALREADY_COMMITTED);
  ComPtr<IMediaSample> out = Take(allocator.Get());
  // Decommit does not take back the sample that is out, so the pool still cannot be resized until
  // out is reset.
  allocator->Decommit();
  EXPECT_EQ(allocator->SetProperties(&request, &actual), VFW_E_BUFFERS_OUTSTANDING);
  out.Reset();
  EXPECT_EQ(allocator->SetProperties(&request, &actual), S_OK);
}

TEST(MemAllocator, BuffersAreAlignedAfterTheirPrefix) {
  // The 5-byte prefix is no multiple of 64: aligning the start of the prefix instead of the data
  // would leave the data 5 bytes past a boundary. The size stays 10, without prefix or padding.
  ComPtr<MemAllocator> allocator = CommittedAllocator(3, 10, 64, 5);
  for (int i = 0; i < 3; ++i) {
    ComPtr<IMediaSample> sample = Take(allocator.Get());
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % 64, 0u);
    EXPECT_EQ(sample->GetSize(), 10);
  }
}

TEST(MemAllocator, SampleComesBackOnItsLastReleaseWithItsPropertiesCleared) {
  ComPtr<MemAllocator> allocator = CommittedAllocator(1, 16);
  ComPtr<IMediaSample> sample = Take(allocator.Get());
  REFERENCE_TIME start = 5;
  REFERENCE_TIME stop = 6;
  sample->SetTime(&start, &stop);
  sample->SetActualDataLength(16);
  sample->SetSyncPoint(TRUE);
  ComPtr<IMediaSample> second = sample;
  // second is only the output slot here; sample still holds the one buffer.
  EXPECT_EQ(allocator->GetBuffer(second.Put(), nullptr, nullptr, AM_GBF_NOWAIT), VFW_E_TIMEOUT);
  second = sample;
  sample.Reset();
  EXPECT_EQ(allocator->OutstandingCount(), 1u);  // a reference is still out
  second.Reset();
  EXPECT_EQ(allocator->OutstandingCount(), 0u);

  // With one buffer this is the same sample again, so values left from the first use would show.
  ComPtr<IMediaSample> again = Take(allocator.Get(), AM_GBF_NOWAIT);
  EXPECT_EQ(again->GetActualDataLength(), 0);
  EXPECT_EQ(again->IsSyncPoint(), S_FALSE);
  EXPECT_EQ(again->GetTime(&start, &stop), VFW_E_SAMPLE_TIME_NOT_SET);
}

TEST(MemAllocator, GetBufferWaitsUntilASampleIsFree) {
  ComPtr<MemAllocator> allocator = CommittedAllocator(1, 16);
  ComPtr<IMediaSample> held = Take(allocator.Get());
  // A deferred task would not run until get, so a thread of its own is asked for.
  auto waiter = std::async(std::launch::async, [&] {
    ComPtr<IMediaSample> sample;
    return allocator->GetBuffer(sample.Put(), nullptr, nullptr, 0);
  });
  EXPECT_EQ(waiter.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  held.Reset();
  ASSERT_EQ(waiter.wait_for(kWait), std::future_status::ready);
  EXPECT_EQ(waiter.get(), S_OK);
}

TEST(MemAllocator, DecommitWakesEveryWaiter) {
  ComPtr<MemAllocator> allocator = CommittedAllocator(1, 16);
  ComPtr<IMediaSample> held = Take(allocator.Get());
  auto wait = [&] {
    ComPtr<IMediaSample> sample;
    return allocator->GetBuffer(sample.Put(), nullptr, nullptr, 0);
  };
  auto first = std::async(std::launch::async, wait);
  auto second = std::async(std::launch::async, wait);
  // held stays out to the end, so Decommit is what ends the waits. A waiter that arrives after it
  // gets the same error, so the order does not matter.
  allocator->Decommit();
  ASSERT_EQ(first.wait_for(kWait), std::future_status::ready);
  ASSERT_EQ(second.wait_for(kWait), std::future_status::ready);
  EXPECT_EQ(first.get(), VFW_E_NOT_COMMITTED);
  EXPECT_EQ(second.get(), VFW_E_NOT_COMMITTED);
}

TEST(MemAllocator, OutstandingSampleKeepsItsAllocatorAlive) {
  ComPtr<IMediaSample> sample;
  {
    ComPtr<MemAllocator> allocator = CommittedAllocator(2, 16);
    sample = Take(allocator.Get());
    allocator->Decommit();
  }
  BYTE* data = nullptr;
  sample->GetPointer(&data);
  data[15] = 1;    // the pool is still there (AddressSanitizer would see it otherwise)
  sample.Reset();  // the last reference to the allocator goes with the sample
}

TEST(MemAllocator, ReleaseBufferRefusesSamplesThatAreNotOut) {
  ComPtr<MemAllocator> mine = CommittedAllocator(1, 16);
  ComPtr<MemAllocator> other = CommittedAllocator(1, 16);
  ComPtr<IMediaSample> foreign = Take(other.Get());
  EXPECT_EQ(mine->ReleaseBuffer(foreign.Get()), E_INVALIDARG);
  ComPtr<IMediaSample> own = Take(mine.Get());
  // The test relies on the pool keeping the sample object after its last release, so the raw
  // pointer can still be passed in.
  IMediaSample* raw = own.Get();
  own.Reset();
  EXPECT_EQ(mine->ReleaseBuffer(raw), E_UNEXPECTED);
  EXPECT_EQ(mine->OutstandingCount(), 0u);
}

}  // namespace
}  // namespace ombrix::media
