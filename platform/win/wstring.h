// UTF-16 strings on WCHAR: length, comparison, bounded copy and append, UTF-8 conversion, and the
// counted safe-string functions the application calls.
//
// Stateless and thread-safe. Every writing function takes the destination's capacity in
// characters (terminator included) and never writes past it; when the capacity is not zero the
// result is always terminated, even when the text was cut.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/win/types.h"

// Characters before the terminator. A null string has length 0.
size_t WcsLen(const WCHAR* s);

// Exact, case-sensitive comparison by code unit: <0, 0 or >0. A null string orders before every
// other string and equals another null.
int WcsCmp(const WCHAR* a, const WCHAR* b);

// Copies src into dst[0, capacity). Returns true when the whole text fitted; otherwise dst holds
// the first capacity-1 characters. With capacity 0 nothing is written and the result is false,
// since not even the terminator fits. A null src copies as empty.
bool WcsCopy(WCHAR* dst, size_t capacity, const WCHAR* src);

// Appends src to the terminated text in dst[0, capacity). Returns true when all of it fitted.
// When dst holds no terminator within capacity nothing is written and the result is false.
bool WcsCat(WCHAR* dst, size_t capacity, const WCHAR* src);

// UTF-8 to UTF-16 and back. Surrogate pairs map to and from four-byte sequences; every invalid
// sequence (bad lead or continuation byte, overlong form, encoded surrogate, lone surrogate,
// beyond U+10FFFF) becomes one U+FFFD.
std::u16string Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::u16string_view text);

// Counted safe-string functions. Results: S_OK; STRSAFE_E_INSUFFICIENT_BUFFER when the text was
// cut (dst then holds the cut text, terminated); STRSAFE_E_INVALID_PARAMETER for a null
// destination, a capacity of 0 or above STRSAFE_MAX_CCH, or (Cat, Length) a text with no
// terminator within the bound.
constexpr size_t STRSAFE_MAX_CCH = 2147483647;
constexpr HRESULT STRSAFE_E_INSUFFICIENT_BUFFER = MAKE_HRESULT_U(0x8007007A);
constexpr HRESULT STRSAFE_E_INVALID_PARAMETER = MAKE_HRESULT_U(0x80070057);

HRESULT StringCchCopyW(LPWSTR dst, size_t cchDest, LPCWSTR src);
HRESULT StringCchCatW(LPWSTR dst, size_t cchDest, LPCWSTR src);
// *length (when not null) receives the length, or 0 on failure.
HRESULT StringCchLengthW(LPCWSTR src, size_t cchMax, size_t* length);

inline HRESULT StringCchCopy(LPWSTR dst, size_t cchDest, LPCWSTR src) { return StringCchCopyW(dst, cchDest, src); }
inline HRESULT StringCchCat(LPWSTR dst, size_t cchDest, LPCWSTR src) { return StringCchCatW(dst, cchDest, src); }
inline HRESULT StringCchLength(LPCWSTR src, size_t cchMax, size_t* length) {
  return StringCchLengthW(src, cchMax, length);
}
