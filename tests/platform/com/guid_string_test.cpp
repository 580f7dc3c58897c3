/*
 * Checks conversion between GUIDs and their braced text in both directions. One constant, parsed
 * from lower-case text at compile time, is both the source for writing and the expected result of
 * parsing. Failing calls are checked for their return code and for leaving the output as it was.
 */
#include "platform/com/guid_string.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr GUID kEncoderQuality = MakeGuid("{1d5be4b5-fa4a-452d-9cdd-5db35105e7eb}");

TEST(StringFromGUID2, WritesBracedUpperCaseTextAndCountsTheTerminator) {
  OLECHAR buf[50];
  std::fill(std::begin(buf), std::end(buf), u'#');
  // 32 hex digits, 4 hyphens, 2 braces and the terminator make 39 characters, or 78 bytes at two
  // bytes each.
  ASSERT_EQ(StringFromGUID2(kEncoderQuality, buf, 50), 39);
  EXPECT_EQ(std::u16string(buf), u"{1D5BE4B5-FA4A-452D-9CDD-5DB35105E7EB}");
  EXPECT_EQ((std::char_traits<char16_t>::length(buf) + 1) * sizeof(OLECHAR), 78u) << "the registry value size";
  EXPECT_EQ(buf[39], u'#') << "nothing written past the terminator";
}

TEST(StringFromGUID2, ShortBufferWritesNothing) {
  OLECHAR buf[39];
  std::fill(std::begin(buf), std::end(buf), u'#');
  EXPECT_EQ(StringFromGUID2(kEncoderQuality, buf, 38), 0);
  EXPECT_EQ(buf[0], u'#');
  EXPECT_EQ(StringFromGUID2(kEncoderQuality, nullptr, 39), 0);
  EXPECT_EQ(StringFromGUID2(kEncoderQuality, buf, 39), 39);
}

TEST(CLSIDFromString, RoundTripsAndRejectsMalformedText) {
  CLSID parsed{};
  EXPECT_EQ(CLSIDFromString(u"{1d5be4b5-FA4A-452D-9CDD-5DB35105E7EB}", &parsed), S_OK);
  EXPECT_EQ(parsed, kEncoderQuality);

  struct Case {
    const char16_t* text;
  };
  // One defect per row: no braces, text after the closing brace, a letter beyond F, a non-ASCII
  // character, no text at all.
  const Case bad[] = {{u"1D5BE4B5-FA4A-452D-9CDD-5DB35105E7EB"},  // braces are required
                      {u"{1D5BE4B5-FA4A-452D-9CDD-5DB35105E7EB}x"},
                      {u"{1D5BE4B5-FA4A-452D-9CDD-5DB35105E7EG}"},
                      {u"{1D5BE4B5-FA4A-452D-9CDD-5DB35105E7E\u00C9}"},
                      {u""}};
  for (const Case& c : bad) {
    CLSID untouched = GUID_NULL;
    // The same bad text is reported differently by the two parsers, so callers cannot share one
    // error check.
    EXPECT_EQ(CLSIDFromString(c.text, &untouched), CO_E_CLASSSTRING);
    EXPECT_EQ(untouched, GUID_NULL);
    IID iid{};
    EXPECT_EQ(IIDFromString(c.text, &iid), E_INVALIDARG);
  }
  EXPECT_EQ(CLSIDFromString(nullptr, &parsed), E_INVALIDARG);
}

}  // namespace
