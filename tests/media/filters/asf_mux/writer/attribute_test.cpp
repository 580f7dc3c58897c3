// How AddAttribute's arguments become stored attribute bytes, and which calls are refused.
#include "media/filters/asf_mux/writer/attribute.h"

#include <gtest/gtest.h>

namespace ombrix::media::asf {
namespace {

// MakeAttribute takes each value as plain bytes, whatever its type, so text has to be passed
// through this cast.
const BYTE* Bytes(const char16_t* text) { return reinterpret_cast<const BYTE*>(text); }

// The low byte of each character goes first and two zero bytes end the text, so "ab" becomes 61 00
// 62 00 00 00.
std::vector<std::uint8_t> Utf16WithTerminator(std::u16string_view text) {
  std::vector<std::uint8_t> bytes;
  for (char16_t c : text) {
    bytes.push_back(static_cast<std::uint8_t>(c));
    bytes.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  bytes.insert(bytes.end(), {0, 0});
  return bytes;
}

TEST(AsfAttribute, StringOfLengthZeroIsTheTerminatedTextGiven) {
  Attribute a;
  // With length 0 the text is measured up to its terminator: 21 characters and the terminator, 44
  // bytes stored.
  ASSERT_EQ(MakeAttribute(u"title", WMT_TYPE_STRING, Bytes(u"Title of the ASF File"), 0, &a), S_OK);
  EXPECT_EQ(a.name, u"title");
  EXPECT_EQ(a.value, Utf16WithTerminator(u"Title of the ASF File"));
}

TEST(AsfAttribute, StringWithLengthKeepsThoseBytesAndEndsTerminated) {
  const char16_t* version = u"8.00.00.4486";
  Attribute exact, cut, unterminated;
  // The 26 bytes are 12 characters and their terminator, so the terminator is already included and
  // no second one may be added.
  ASSERT_EQ(MakeAttribute(u"WMFSDKVersion", WMT_TYPE_STRING, Bytes(version), 26, &exact), S_OK);
  EXPECT_EQ(exact.value, Utf16WithTerminator(version));
  ASSERT_EQ(MakeAttribute(u"n", WMT_TYPE_STRING, Bytes(u"ab\0cd"), 10, &cut), S_OK);
  EXPECT_EQ(cut.value, Utf16WithTerminator(u"ab")) << "nothing after the first terminator";
  ASSERT_EQ(MakeAttribute(u"n", WMT_TYPE_STRING, Bytes(u"abcd"), 4, &unterminated), S_OK);
  EXPECT_EQ(unterminated.value, Utf16WithTerminator(u"ab")) << "a terminator is added, no byte past the length read";
}

TEST(AsfAttribute, FixedSizeTypesKeepTheirBytes) {
  const BYTE dword[4] = {1, 2, 3, 4};
  Attribute a;
  // The four bytes come back as given; a BOOL is not reduced to 0 or 1.
  ASSERT_EQ(MakeAttribute(u"IsVBR", WMT_TYPE_BOOL, dword, 4, &a), S_OK);
  EXPECT_EQ(a.value, std::vector<std::uint8_t>(dword, dword + 4));
  // A null value is accepted when the length is 0. The attribute still holds the four bytes from
  // above, so an empty result shows that they were replaced.
  EXPECT_EQ(MakeAttribute(u"b", WMT_TYPE_BINARY, nullptr, 0, &a), S_OK);
  EXPECT_TRUE(a.value.empty());
}

struct Refusal {
  const char* what;
  const WCHAR* name;
  WMT_ATTR_DATATYPE type;
  const BYTE* value;
  DWORD length;
  HRESULT expected;
};

const BYTE kEight[8] = {};
// The name takes 80,000 bytes, more than a two-byte length can count. It must stay above
// kRefusals, which takes its c_str() during initialisation, and objects in one source file are
// initialised in the order they are defined.
const std::u16string kLongName(40000, u'x');

// A missing pointer is answered with E_POINTER, and a wrong name, length or type with
// E_INVALIDARG. Each row gives the exact code, so a test for failure alone would not be enough.
const Refusal kRefusals[] = {
    {"null name", nullptr, WMT_TYPE_STRING, Bytes(u"v"), 0, E_POINTER},
    {"empty name", u"", WMT_TYPE_STRING, Bytes(u"v"), 0, E_INVALIDARG},
    {"name too long for its length field", kLongName.c_str(), WMT_TYPE_STRING, Bytes(u"v"), 0, E_INVALIDARG},
    {"null string", u"n", WMT_TYPE_STRING, nullptr, 0, E_POINTER},
    {"odd string length", u"n", WMT_TYPE_STRING, Bytes(u"abc"), 3, E_INVALIDARG},
    {"DWORD of 2 bytes", u"n", WMT_TYPE_DWORD, kEight, 2, E_INVALIDARG},
    {"WORD of 4 bytes", u"n", WMT_TYPE_WORD, kEight, 4, E_INVALIDARG},
    {"QWORD of 4 bytes", u"n", WMT_TYPE_QWORD, kEight, 4, E_INVALIDARG},
    {"BOOL of 2 bytes (4 in this object)", u"n", WMT_TYPE_BOOL, kEight, 2, E_INVALIDARG},
    {"binary with a null value", u"n", WMT_TYPE_BINARY, nullptr, 4, E_POINTER},
    {"GUID has no descriptor type", u"n", WMT_TYPE_GUID, kEight, 16, E_INVALIDARG},
    {"unknown type", u"n", static_cast<WMT_ATTR_DATATYPE>(99), kEight, 4, E_INVALIDARG},
};

TEST(AsfAttribute, RefusedCallsLeaveTheOutputUntouched) {
  for (const Refusal& r : kRefusals) {
    // The attribute starts with recognisable contents, so a call that filled in the name or value
    // before refusing would show.
    Attribute sentinel{u"sentinel", WMT_TYPE_WORD, {7, 7}};
    EXPECT_EQ(MakeAttribute(r.name, r.type, r.value, r.length, &sentinel), r.expected) << r.what;
    EXPECT_EQ(sentinel.name, u"sentinel") << r.what;
    EXPECT_EQ(sentinel.value, (std::vector<std::uint8_t>{7, 7})) << r.what;
  }
}

}  // namespace
}  // namespace ombrix::media::asf
