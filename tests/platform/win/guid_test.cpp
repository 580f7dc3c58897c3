/*
 * Checks that GUIDs are written as braced upper-case text, narrow and wide, that parsing such text
 * restores the value, and that malformed text gives an empty optional.
 */
#include "platform/win/guid.h"

#include <gtest/gtest.h>

namespace {

// Parsed at compile time from lower-case digits, so the upper case expected below must come from
// the formatter.
constexpr GUID kQuality = MakeGuid("{1d5be4b5-fa4a-452d-9cdd-5db35105e7eb}");

TEST(Guid, FormatsBracedUpperCase) {
  EXPECT_EQ(FormatGuid(kQuality), "{1D5BE4B5-FA4A-452D-9CDD-5DB35105E7EB}");
  EXPECT_EQ(FormatGuidW(kQuality), u"{1D5BE4B5-FA4A-452D-9CDD-5DB35105E7EB}");
  EXPECT_EQ(FormatGuid(GUID_NULL), "{00000000-0000-0000-0000-000000000000}");
}

TEST(Guid, FormatAndParseRoundTrip) {
  // Small values need their leading zeros kept, and bytes from 0x80 up would show sign extension.
  const GUID g = {0x89ABCDEF, 0x0123, 0xFEDC, {0, 1, 0x7F, 0x80, 0xAA, 0xBB, 0xFE, 0xFF}};
  std::optional<GUID> parsed = ParseGuid(FormatGuid(g));
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(*parsed, g);
}

TEST(Guid, RejectsMalformedText) {
  const char* bad[] = {
      "",
      "{1D5BE4B5-FA4A-452D-9CDD-5DB35105E7EB",   // missing closing brace
      "(1D5BE4B5-FA4A-452D-9CDD-5DB35105E7EB)",  // wrong brackets
      "{1D5BE4B5-FA4A-452D-9CDD-5DB35105E7EG}",  // non-hex digit
      "{1D5BE4B5FA4A-452D-9CDD-5DB35105E7EBAA}",  // dash out of place
      "1D5BE4B5-FA4A-452D-9CDD-5DB35105E7E",     // one digit short
  };
  for (const char* text : bad) EXPECT_FALSE(ParseGuid(text).has_value()) << text;
}

}  // namespace
