/*
 * Measures, compares, copies and joins UTF-16 strings and converts them to and from UTF-8. Both
 * conversions decode one code point at a time, put U+FFFD in place of malformed input, and hand
 * the result to an append helper that encodes it for the other side. The bounded writers share one
 * copy loop, which cuts and terminates the text; the counted functions check their arguments first
 * and turn its bool into an HRESULT.
 */
#include "platform/win/wstring.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Above U+FFFF the 20 bits left after the subtraction are split in two halves of ten. U+1F600
// leaves 0xF600, which gives 0xD83D and 0xDE00.
void AppendWide(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out.push_back(static_cast<char16_t>(c));
    return;
  }
  c -= 0x10000;
  out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
  out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
}

// Encodes whatever it is given and does not reject surrogates, so the caller must replace lone
// ones first. U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// How a UTF-8 sequence starts: its length and the range its second byte must fall in. The narrow
// second-byte ranges exclude overlong forms, encoded surrogates and values beyond U+10FFFF.
struct Utf8Lead {
  int length;
  unsigned char secondMin;
  unsigned char secondMax;
  // The payload bits of the lead byte, to which each continuation byte adds six more.
  char32_t bits;
};

// The test for 0xED must come before the range E1 to EF that contains it, or encoded surrogates
// would get through. Bytes that cannot start a sequence (80 to C1, F5 to FF) get length 0.
Utf8Lead DescribeLead(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF, static_cast<char32_t>(b & 0x1F)};
  if (b == 0xE0) return {3, 0xA0, 0xBF, 0};
  if (b == 0xED) return {3, 0x80, 0x9F, 0xD};
  if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF, static_cast<char32_t>(b & 0x0F)};
  if (b == 0xF0) return {4, 0x90, 0xBF, 0};
  if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF, static_cast<char32_t>(b & 0x07)};
  if (b == 0xF4) return {4, 0x80, 0x8F, 4};
  return {0, 0, 0, 0};
}

}  // namespace

size_t WcsLen(const WCHAR* s) {
  if (!s) return 0;
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

int WcsCmp(const WCHAR* a, const WCHAR* b) {
  if (!a || !b) return (a ? 1 : 0) - (b ? 1 : 0);
  while (*a && *a == *b) {
    ++a;
    ++b;
  }
  return static_cast<int>(*a) - static_cast<int>(*b);
}

bool WcsCopy(WCHAR* dst, size_t capacity, const WCHAR* src) {
  if (!dst || capacity == 0) return false;
  size_t i = 0;
  if (src) {
    // The bound leaves room for the terminator. With capacity 4, "abc" fits and src[3] is 0;
    // "abcd" also stops at 3, but src[3] is 'd', so the result is false.
    for (; i + 1 < capacity && src[i]; ++i) dst[i] = src[i];
  }
  dst[i] = 0;
  return !src || src[i] == 0;
}

bool WcsCat(WCHAR* dst, size_t capacity, const WCHAR* src) {
  if (!dst) return false;
  size_t used = 0;
  while (used < capacity && dst[used]) ++used;
  // Also taken for capacity 0, where dst is not read at all.
  if (used == capacity) return false;
  return WcsCopy(dst + used, capacity - used, src);
}

std::u16string Utf8ToWide(std::string_view text) {
  std::u16string out;
  // Enough for any input, since no sequence yields more units than it has bytes.
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    Utf8Lead lead = DescribeLead(b);
    char32_t c = lead.bits;
    size_t next = i + 1;
    bool complete = lead.length > 0;
    for (int k = 1; complete && k < lead.length; ++k, ++next) {
      if (next >= text.size()) {
        complete = false;
        break;
      }
      auto cb = static_cast<unsigned char>(text[next]);
      unsigned char lo = k == 1 ? lead.secondMin : 0x80;
      unsigned char hi = k == 1 ? lead.secondMax : 0xBF;
      if (cb < lo || cb > hi) {
        complete = false;
        break;
      }
      c = (c << 6) | (cb & 0x3F);
    }
    // A broken sequence is replaced as a whole, and decoding resumes at the byte that broke it.
    AppendWide(out, complete ? c : kReplacement);
    // The bytes E2 82 41 give one U+FFFD and then 'A'. Since next starts at i + 1, even an invalid
    // lead byte moves the loop forward.
    i = next;
  }
  return out;
}

std::string WideToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      c = kReplacement;
    }
    AppendUtf8(out, c);
  }
  return out;
}

HRESULT StringCchCopyW(LPWSTR dst, size_t cchDest, LPCWSTR src) {
  if (!dst || cchDest == 0 || cchDest > STRSAFE_MAX_CCH) return STRSAFE_E_INVALID_PARAMETER;
  if (!src) {
    // Unlike WcsCopy, a null source is an error here, but dst is still left as an empty string.
    dst[0] = 0;
    return STRSAFE_E_INVALID_PARAMETER;
  }
  return WcsCopy(dst, cchDest, src) ? S_OK : STRSAFE_E_INSUFFICIENT_BUFFER;
}

HRESULT StringCchCatW(LPWSTR dst, size_t cchDest, LPCWSTR src) {
  if (!dst || cchDest == 0 || cchDest > STRSAFE_MAX_CCH) return STRSAFE_E_INVALID_PARAMETER;
  size_t used = 0;
  if (StringCchLengthW(dst, cchDest, &used) != S_OK) return STRSAFE_E_INVALID_PARAMETER;
  if (!src) return STRSAFE_E_INVALID_PARAMETER;
  return WcsCopy(dst + used, cchDest - used, src) ? S_OK : STRSAFE_E_INSUFFICIENT_BUFFER;
}

HRESULT StringCchLengthW(LPCWSTR src, size_t cchMax, size_t* length) {
  // Cleared before the checks, so each failing return leaves 0 behind.
  if (length) *length = 0;
  if (!src || cchMax > STRSAFE_MAX_CCH) return STRSAFE_E_INVALID_PARAMETER;
  size_t n = 0;
  while (n < cchMax && src[n]) ++n;
  // No terminator within the bound; a cchMax of 0 ends here too.
  if (n == cchMax) return STRSAFE_E_INVALID_PARAMETER;
  if (length) *length = n;
  return S_OK;
}
