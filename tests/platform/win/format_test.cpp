/*
 * Runs printf-style formatting of UTF-16 text and compares it with exact expected results. A table
 * pairs expected text with closures that call FormatWide, and one loop runs them all. Further
 * tests write through Format into buffers of known capacity, filled beforehand with a marker value
 * so that stray writes show. The last test covers the StringCch functions, which report cuts and
 * bad arguments as HRESULT values where Format returns -1 for a cut. Capacities count WCHAR units,
 * including the terminator.
 */
#include "platform/win/format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>

#include "platform/win/wstring.h"

namespace {

// The argument types differ from case to case, so each call is wrapped in a closure with a common
// signature. The call is thereby put off until the test runs, and `what` labels a failure.
struct FormatCase {
  const char* what;
  std::u16string expected;
  std::function<std::u16string()> format;
};

// Walks the value four bits at a time from the top. With 8-byte pointers the shift goes from 60
// down to 0 and gives 16 digits, so 0x1234ABCD becomes 000000001234ABCD.
std::u16string PointerText(const void* p) {
  // Upper-case hex zero padded to the pointer's size, built independently of the formatter.
  std::u16string text;
  auto v = reinterpret_cast<std::uintptr_t>(p);
  // The shift has to be signed: it reaches -4 to end the loop, which an unsigned type would never
  // do.
  for (int shift = static_cast<int>(sizeof(void*) * 8) - 4; shift >= 0; shift -= 4)
    text.push_back(u"0123456789ABCDEF"[(v >> shift) & 0xF]);
  return text;
}

// Many cases put a second conversion after the one under test: if the first took an argument of
// the wrong size, or took one when it should not, the second would print the wrong value. E_FAIL
// is 0x80004005, which is 2147500037 when read as unsigned. For %hd, 70000 keeps its low 16 bits,
// 70000 - 65536 = 4464. The table is built before main, but the closures run only inside the test.
const FormatCase kFormatCases[] = {
    {"%lu of E_FAIL is unsigned 32-bit", u"2147500037", [] { return FormatWide(u"%lu", E_FAIL); }},
    {"%lx reads 32 bits and the next argument stays in place", u"ffffffff 7",
     [] { return FormatWide(u"%lx %d", -1, 7); }},
    {"%ld of a negative int", u"-5", [] { return FormatWide(u"%ld", -5); }},
    {"%08x", u"0000beef", [] { return FormatWide(u"%08x", 0xBEEFu); }},
    {"%X", u"ABCDEF", [] { return FormatWide(u"%X", 0xABCDEFu); }},
    {"%o", u"17", [] { return FormatWide(u"%o", 15); }},
    {"%d negative", u"-42", [] { return FormatWide(u"%d", -42); }},
    {"%d of INT_MIN", u"-2147483648", [] { return FormatWide(u"%d", INT_MIN); }},
    {"%i", u"12", [] { return FormatWide(u"%i", 12); }},
    {"%u of a negative int", u"4294967295", [] { return FormatWide(u"%u", -1); }},
    {"%-5d| left-justifies", u"42   |", [] { return FormatWide(u"%-5d|", 42); }},
    {"%+d", u"+5", [] { return FormatWide(u"%+d", 5); }},
    {"% d", u" 5", [] { return FormatWide(u"% d", 5); }},
    {"%05d puts zeros after the sign", u"-0042", [] { return FormatWide(u"%05d", -42); }},
    {"%.3d is a minimum of digits", u"007", [] { return FormatWide(u"%.3d", 7); }},
    {"%08.3d: precision turns off zero padding", u"     007", [] { return FormatWide(u"%08.3d", 7); }},
    {"%.0d of zero prints no digits", u"[]", [] { return FormatWide(u"[%.0d]", 0); }},
    {"%#x", u"0xff", [] { return FormatWide(u"%#x", 255); }},
    {"%#X", u"0XFF", [] { return FormatWide(u"%#X", 255); }},
    {"%#x of zero has no prefix", u"0", [] { return FormatWide(u"%#x", 0); }},
    {"%#o", u"010", [] { return FormatWide(u"%#o", 8); }},
    {"%#010x pads after the prefix", u"0x000000ff", [] { return FormatWide(u"%#010x", 255); }},
    {"%hd truncates to 16 bits", u"4464", [] { return FormatWide(u"%hd", 70000); }},
    {"%hu", u"65535", [] { return FormatWide(u"%hu", -1); }},
    {"%I64d of a large value", u"9000000000", [] { return FormatWide(u"%I64d", 9000000000LL); }},
    {"%lld negative", u"-9000000000", [] { return FormatWide(u"%lld", -9000000000LL); }},
    {"%I64u of the largest value", u"18446744073709551615", [] { return FormatWide(u"%I64u", ~0ULL); }},
    {"%llx", u"123456789abc", [] { return FormatWide(u"%llx", 0x123456789ABCULL); }},
    {"%Iu is pointer-sized", u"4294967296 1",
     [] { return FormatWide(u"%Iu %d", static_cast<size_t>(sizeof(size_t) == 8 ? 4294967296ULL : 0), 1); }},
    {"%*d takes the width first", u"   7", [] { return FormatWide(u"%*d", 4, 7); }},
    {"%*d with a negative width left-justifies", u"7   |", [] { return FormatWide(u"%*d|", -4, 7); }},
    {"%.*s takes the precision first", u"ab", [] { return FormatWide(u"%.*s", 2, u"abcdef"); }},
    {"%5.2s", u"   ab", [] { return FormatWide(u"%5.2s", u"abc"); }},
    {"%-6s|", u"ab    |", [] { return FormatWide(u"%-6s|", u"ab"); }},
    {"%s is wide", u"wide", [] { return FormatWide(u"%s", u"wide"); }},
    {"%ls is wide", u"wide", [] { return FormatWide(u"%ls", u"wide"); }},
    {"%ws is wide", u"wide", [] { return FormatWide(u"%ws", u"wide"); }},
    {"%S is narrow", u"narrow", [] { return FormatWide(u"%S", "narrow"); }},
    {"%hs is narrow", u"narrow", [] { return FormatWide(u"%hs", "narrow"); }},
    {"%lS is wide: l forces wide", u"wide", [] { return FormatWide(u"%lS", u"wide"); }},
    {"%lC is wide: l forces wide", u"\u03a9", [] { return FormatWide(u"%lC", u'\u03a9'); }},
    {"%S decodes UTF-8", u"caf\u00e9", [] { return FormatWide(u"%S", "caf\xc3\xa9"); }},
    {"%.3S never reads past the precision", u"abc",
     [] {
       // Exactly three bytes with no terminator, so looking for one at a fourth position would
       // read outside the array.
       static const char unterminated[3] = {'a', 'b', 'c'};
       return FormatWide(u"%.3S", unterminated);
     }},
    {"%.2s never reads past the precision", u"ab",
     [] {
       // The wide counterpart: the precision of 2 equals the array's length, so the formatter must
       // stop by count and not by finding a zero.
       static const char16_t unterminated[2] = {u'a', u'b'};
       return FormatWide(u"%.2s", unterminated);
     }},
    {"%s of null", u"(null)", [] { return FormatWide(u"%s", static_cast<const WCHAR*>(nullptr)); }},
    {"%S of null", u"(null)", [] { return FormatWide(u"%S", static_cast<const char*>(nullptr)); }},
    {"%c is a wide character", u"\u03a9", [] { return FormatWide(u"%c", u'\u03a9'); }},
    {"%hc is a narrow character", u"a", [] { return FormatWide(u"%hc", 'a'); }},
    {"%C is a narrow character", u"b", [] { return FormatWide(u"%C", 'b'); }},
    {"%3c pads", u"  x", [] { return FormatWide(u"%3c", u'x'); }},
    {"%%", u"100%", [] { return FormatWide(u"100%%"); }},
    {"%p is zero-padded upper-case hex", PointerText(reinterpret_cast<void*>(0x1234ABCD)),
     [] { return FormatWide(u"%p", reinterpret_cast<void*>(0x1234ABCD)); }},
    {"an unknown conversion is literal and takes no argument", u"%f 5", [] { return FormatWide(u"%f %d", 5); }},
    {"an unknown conversion with flags, width and precision", u"%-5.2f 5",
     [] { return FormatWide(u"%-5.2f %d", 5); }},
    {"a star in an unknown conversion takes no argument", u"%*f 3", [] { return FormatWide(u"%*f %d", 3); }},
    {"%n is not a conversion", u"%n3", [] { return FormatWide(u"%n%d", 3); }},
    {"a lone trailing percent", u"50%", [] { return FormatWide(u"50%"); }},
    {"an unfinished trailing conversion", u"x%-5", [] { return FormatWide(u"x%-5"); }},
    {"text around several conversions", u"CAM1: hr = 0x80004005",
     [] { return FormatWide(u"%s%d: hr = 0x%08x", u"CAM", 1, E_FAIL); }},
};

TEST(WideFormatter, FormatsEachConversionAsTheOriginalPlatform) {
  // EXPECT rather than ASSERT lets the remaining cases run after one fails.
  for (const FormatCase& c : kFormatCases) EXPECT_EQ(c.format(), c.expected) << c.what;
}

TEST(WideFormatter, GrowsForTextOfAnyLength) {
  // The width asks for 1999 spaces and one digit, so the returned string must have grown to hold
  // them all.
  EXPECT_EQ(FormatWide(u"%2000d", 1).size(), 2000u);
}

// Nonzero and absent from the expected texts, so it can be mistaken neither for a terminator nor
// for output.
constexpr WCHAR kSentinel = 0x7777;

// The full text is "abcd", four units plus a terminator. Capacity 5 therefore fits and returns 4,
// while capacity 4 keeps "abc", still terminated, and returns -1.
TEST(WideFormatter, CutsAtTheBufferAndNeverWritesPastIt) {
  struct CutCase {
    size_t capacity;
    // Length without the terminator when everything fitted, or -1 when the text was cut.
    int result;
    std::u16string text;
  };
  const CutCase cases[] = {
      {8, 4, u"abcd"},  // room to spare
      {5, 4, u"abcd"},  // exact fit with the terminator
      {4, -1, u"abc"},  // one short
      {1, -1, u""},     // room for the terminator only
  };
  for (const CutCase& c : cases) {
    WCHAR buf[16];
    std::fill(std::begin(buf), std::end(buf), kSentinel);
    EXPECT_EQ(Format(buf, c.capacity, u"a%sd", u"bc"), c.result) << "capacity " << c.capacity;
    // The string's length is found from the terminator, so a missing one would bring marker units
    // into the comparison.
    EXPECT_EQ(std::u16string(buf), c.text) << "capacity " << c.capacity;
    // Units from the capacity onward lie outside what Format was told it may use, and must still
    // hold the marker.
    for (size_t i = c.capacity; i < 16; ++i) ASSERT_EQ(buf[i], kSentinel) << "capacity " << c.capacity << " at " << i;
  }
}

TEST(WideFormatter, CapacityZeroWritesNothing) {
  WCHAR buf[2] = {kSentinel, kSentinel};
  // There is no room even for a terminator, so the call reports a cut and leaves the buffer as it
  // was.
  EXPECT_EQ(Format(buf, 0, u"abc"), -1);
  EXPECT_EQ(buf[0], kSentinel);
}

TEST(WideFormatter, CutsInsideAPaddedConversion) {
  WCHAR buf[4];
  // The whole result is nine spaces and a 5. Three units of text fit, so the cut falls within the
  // padding before any digit is written.
  EXPECT_EQ(Format(buf, 4, u"%10d", 5), -1);
  EXPECT_EQ(std::u16string(buf), u"   ");
}

// Turns variable arguments into a va_list so that StringCchVPrintfW can be tested directly. The
// result is kept in a local because va_end must run before the function returns.
HRESULT Printf(WCHAR* buf, size_t cch, const WCHAR* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  HRESULT hr = StringCchVPrintfW(buf, cch, fmt, args);
  va_end(args);
  return hr;
}

TEST(StringCchPrintf, ReportsCutsAndBadArguments) {
  WCHAR buf[8];
  EXPECT_EQ(StringCchPrintfW(buf, 8, u"%d-%d", 12, 34), S_OK);
  EXPECT_EQ(std::u16string(buf), u"12-34");

  // The error does not mean an empty buffer: the three units that fit beside the terminator are
  // kept.
  EXPECT_EQ(Printf(buf, 4, u"%s", u"abcdef"), STRSAFE_E_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::u16string(buf), u"abc");

  buf[0] = kSentinel;
  // A zero size is a bad argument here, not a cut, and the buffer must not be touched.
  EXPECT_EQ(StringCchPrintfW(buf, 0, u"x"), STRSAFE_E_INVALID_PARAMETER);
  EXPECT_EQ(buf[0], kSentinel);
  EXPECT_EQ(StringCchPrintfW(nullptr, 8, u"x"), STRSAFE_E_INVALID_PARAMETER);
  EXPECT_EQ(StringCchPrintfW(buf, 8, nullptr), STRSAFE_E_INVALID_PARAMETER);
  // The marker was still in place after the zero-size call, so the zero shows that the call with a
  // null format left an empty string.
  EXPECT_EQ(buf[0], 0);
}

}  // namespace
