/*
 * Checks the wide-string helpers in three groups: the Wcs functions, the StringCch functions with
 * their result codes, and the conversion between UTF-8 and UTF-16. The bounded writers are run at
 * and just past the point where the text fits, to show what is kept, what is reported and that
 * nothing beyond the bound is touched. The conversions are checked both ways, with broken input
 * turning into U+FFFD instead of failing. The tests share no changing state and can run in any
 * order.
 */
#include "platform/win/wstring.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Differs from every unit the copy tests write, so any write to a filled place shows.
constexpr WCHAR kSentinel = 0x7777;

TEST(WideString, LengthAndExactComparison) {
  EXPECT_EQ(WcsLen(u"abc"), 3u);
  EXPECT_EQ(WcsLen(u""), 0u);
  // Null counts as an empty text here, while StringCchLengthW below refuses it.
  EXPECT_EQ(WcsLen(nullptr), 0u);
  EXPECT_EQ(WcsCmp(u"abc", u"abc"), 0);
  EXPECT_NE(WcsCmp(u"Camera", u"CAMERA"), 0);
  EXPECT_LT(WcsCmp(u"ab", u"abc"), 0);
  EXPECT_GT(WcsCmp(u"abd", u"abc"), 0);
  // Code-unit order: a surrogate sorts after every other BMP letter below it.
  EXPECT_GT(WcsCmp(u"\xD800", u"z"), 0);
}

TEST(WideString, CopyAlwaysTerminatesAndNeverOverruns) {
  struct CopyCase {
    size_t capacity;
    bool fitted;
    std::u16string text;
  };
  // The capacity includes the terminator: "abc" needs 4, so 3 keeps "ab" and 1 leaves room for the
  // terminator alone.
  const CopyCase cases[] = {{8, true, u"abc"}, {4, true, u"abc"}, {3, false, u"ab"}, {1, false, u""}};
  for (const CopyCase& c : cases) {
    WCHAR buf[8];
    std::fill(std::begin(buf), std::end(buf), kSentinel);
    EXPECT_EQ(WcsCopy(buf, c.capacity, u"abc"), c.fitted) << "capacity " << c.capacity;
    EXPECT_EQ(std::u16string(buf), c.text) << "capacity " << c.capacity;
    // The buffer is larger than the capacity passed, so a write past the bound lands on a
    // sentinel.
    for (size_t i = c.capacity; i < 8; ++i) ASSERT_EQ(buf[i], kSentinel) << "capacity " << c.capacity;
  }
  WCHAR untouched = kSentinel;
  // With no room even for a terminator, nothing may be written.
  EXPECT_FALSE(WcsCopy(&untouched, 0, u"abc"));
  EXPECT_EQ(untouched, kSentinel);
}

TEST(WideString, CatAppendsWithinTheBound) {
  WCHAR buf[6] = u"ab";
  EXPECT_TRUE(WcsCat(buf, 6, u"cd"));
  EXPECT_EQ(std::u16string(buf), u"abcd");
  // "abcd" and its terminator take 5 of the 6 places, so just the "e" still fits.
  EXPECT_FALSE(WcsCat(buf, 6, u"efg"));
  EXPECT_EQ(std::u16string(buf), u"abcde");

  // No terminator within the bound means no end to append to; the call fails and the last unit
  // stays.
  WCHAR unterminated[3] = {u'x', u'y', u'z'};
  EXPECT_FALSE(WcsCat(unterminated, 3, u"a"));
  EXPECT_EQ(unterminated[2], u'z');
}

TEST(SafeString, CopyCatAndLengthResults) {
  WCHAR buf[4];
  EXPECT_EQ(StringCchCopyW(buf, 4, u"abc"), S_OK);
  // The text is cut to "abc" and terminated, and the code reports the cut.
  EXPECT_EQ(StringCchCopyW(buf, 4, u"abcd"), STRSAFE_E_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::u16string(buf), u"abc");
  EXPECT_EQ(StringCchCopyW(buf, 0, u"a"), STRSAFE_E_INVALID_PARAMETER);

  WCHAR cat[6] = u"ab";
  EXPECT_EQ(StringCchCatW(cat, 6, u"cd"), S_OK);
  EXPECT_EQ(StringCchCatW(cat, 6, u"ef"), STRSAFE_E_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::u16string(cat), u"abcde");
  WCHAR unterminated[2] = {u'x', u'y'};
  // An unterminated destination is a wrong argument, not a full buffer, and gets a different code.
  EXPECT_EQ(StringCchCatW(unterminated, 2, u"a"), STRSAFE_E_INVALID_PARAMETER);

  // A value no call here would give, so the 3 below must have been written.
  size_t length = 99;
  EXPECT_EQ(StringCchLengthW(u"abc", 4, &length), S_OK);
  EXPECT_EQ(length, 3u);
  // No terminator within the bound: the text is not trusted.
  EXPECT_EQ(StringCchLengthW(u"abc", 3, &length), STRSAFE_E_INVALID_PARAMETER);
  // Failure also writes the length: the earlier 3 becomes 0.
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(StringCchLengthW(nullptr, 4, &length), STRSAFE_E_INVALID_PARAMETER);
}

TEST(Utf8Conversion, RoundTripsEveryPlaneIncludingSurrogatePairs) {
  // One character for each UTF-8 length, from one byte to four; the last needs two UTF-16 units.
  const std::string utf8 = "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80";  // a, e acute, euro, a four-byte emoji
  const std::u16string wide = Utf8ToWide(utf8);
  EXPECT_EQ(wide, std::u16string(u"a\u00e9\u20ac\xD83D\xDE00"));
  EXPECT_EQ(WideToUtf8(wide), utf8);
}

TEST(Utf8Conversion, InvalidSequencesBecomeReplacementCharacters) {
  struct BadCase {
    const char* what;
    std::string utf8;
    std::u16string wide;
  };
  // A sequence cut short gives one U+FFFD for all its bytes, while bytes that can start no valid
  // sequence give one each. Some literals are split so that a following letter is not read as part
  // of the hex escape.
  const BadCase cases[] = {
      {"bad lead byte", "a\xff" "b", u"a\uFFFD" "b"},
      {"stray continuation byte", "\x80", u"\uFFFD"},
      {"sequence cut at the end", "a\xe2\x82", u"a\uFFFD"},
      {"sequence cut by an ASCII byte", "\xe2\x82" "A", u"\uFFFD" "A"},
      {"overlong form", "\xc0\xaf", u"\uFFFD\uFFFD"},
      {"encoded surrogate", "\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
  };
  for (const BadCase& c : cases) EXPECT_EQ(Utf8ToWide(c.utf8), c.wide) << c.what;

  // A surrogate without its partner, high or low, becomes the three bytes of U+FFFD, and the text
  // after it is kept.
  EXPECT_EQ(WideToUtf8(std::u16string(u"a\xD800" "b")), "a\xef\xbf\xbd" "b");
  EXPECT_EQ(WideToUtf8(std::u16string(u"\xDC00")), "\xef\xbf\xbd");
  EXPECT_EQ(WideToUtf8(std::u16string(u"\xD83D")), "\xef\xbf\xbd");
}

}  // namespace
