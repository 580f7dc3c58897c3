/*
 * Checks the length-prefixed string layout and the functions that allocate, measure, replace and
 * free such strings. Byte counts and character counts are tested separately, because a string may
 * hold embedded nuls or an odd number of bytes.
 */
#include "platform/com/bstr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/com/task_allocator.h"

namespace {

// Reads the four bytes just before the first character; the pointer must be a non-null BSTR.
std::uint32_t PrefixOf(BSTR b) {
  std::uint32_t bytes;
  std::memcpy(&bytes, reinterpret_cast<char*>(b) - 4, 4);
  return bytes;
}

TEST(Bstr, PrefixHoldsTheByteCountAndTheTextIsTerminated) {
  BSTR b = SysAllocString(u"VCapName");
  ASSERT_NE(b, nullptr);
  // Eight characters of two bytes each give 16; the terminator is not counted.
  EXPECT_EQ(PrefixOf(b), 16u);
  EXPECT_EQ(SysStringLen(b), 8u);
  EXPECT_EQ(SysStringByteLen(b), 16u);
  EXPECT_EQ(std::u16string(b), u"VCapName");
  SysFreeString(b);
}

TEST(Bstr, LengthCountsEmbeddedNuls) {
  const OLECHAR text[] = {u'a', 0, u'b'};
  BSTR b = SysAllocStringLen(text, 3);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(SysStringLen(b), 3u);
  EXPECT_EQ(std::u16string(b, SysStringLen(b)), std::u16string(text, 3));
  EXPECT_EQ(b[3], 0) << "terminated after the counted characters";
  SysFreeString(b);
}

TEST(Bstr, NullInputsAreSafe) {
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(SysStringByteLen(nullptr), 0u);
  SysFreeString(nullptr);
  EXPECT_EQ(SysReAllocString(nullptr, u"x"), FALSE);

  // Without source text, a given length still yields a string of that many zero characters, unlike
  // the null result of SysAllocString(nullptr).
  BSTR zeros = SysAllocStringLen(nullptr, 2);
  ASSERT_NE(zeros, nullptr);
  EXPECT_EQ(SysStringLen(zeros), 2u);
  EXPECT_EQ(zeros[0], 0);
  EXPECT_EQ(zeros[1], 0);
  SysFreeString(zeros);

  BSTR empty = SysAllocString(u"");
  ASSERT_NE(empty, nullptr) << "an empty string is not a null BSTR";
  EXPECT_EQ(SysStringLen(empty), 0u);
  SysFreeString(empty);
}

TEST(Bstr, ByteLengthKeepsAnOddCount) {
  BSTR b = SysAllocStringByteLen("abc", 3);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(SysStringByteLen(b), 3u);
  // Three bytes hold one whole two-byte character, so the character length rounds down.
  EXPECT_EQ(SysStringLen(b), 1u);
  EXPECT_EQ(std::memcmp(b, "abc", 3), 0);
  SysFreeString(b);
}

TEST(Bstr, ReallocMayCopyFromTheStringItReplaces) {
  // Compared with the count at the end, so allocations that were already live do not matter.
  const long start = ombrix::com::testing::LiveAllocationCount();
  BSTR b = SysAllocString(u"camera");
  // The source points into the buffer being replaced, so the new text must be copied before the
  // old string is freed.
  ASSERT_EQ(SysReAllocString(&b, b + 3), TRUE);  // a suffix of itself
  EXPECT_EQ(std::u16string(b), u"era");
  ASSERT_EQ(SysReAllocStringLen(&b, u"abcdef", 2), TRUE);
  EXPECT_EQ(std::u16string(b), u"ab");
  ASSERT_EQ(SysReAllocString(&b, nullptr), TRUE);
  EXPECT_EQ(SysStringLen(b), 0u);
  SysFreeString(b);
  EXPECT_EQ(ombrix::com::testing::LiveAllocationCount(), start);
}

TEST(Bstr, ImpossibleLengthFailsInsteadOfWrapping) {
  // Doubling 0x80000000 gives 0x100000000, which would wrap to 0 in 32 bits.
  EXPECT_EQ(SysAllocStringLen(nullptr, 0x80000000u), nullptr);
  // Here merely adding the four-byte prefix would wrap to 3.
  EXPECT_EQ(SysAllocStringByteLen(nullptr, 0xFFFFFFFFu), nullptr);
}

}  // namespace
