// The wide formatter: printf-style formatting of UTF-16 text with the original platform's wide
// rules, used by the debug output, window text and file names.
//
// In a wide format %s and %ls take a wide string (const WCHAR*), %S and %hs a narrow one
// (const char*, UTF-8). Conversions d i u x X o c p %; flags - + 0 space #; width and precision,
// either given as *; length prefixes h, l (32 bits, as on the original: %lu reads an unsigned
// int), ll and I64 (64 bits), I (pointer-sized). %c takes a WCHAR promoted to int, %hc a narrow
// char; l and w make %S and %C wide again, h makes %s and %c narrow. %p prints the pointer as upper-case hex, zero padded to the pointer's size. A null
// string argument prints "(null)". An unknown conversion (such as %f) is copied literally and
// consumes no argument, so the formatter never reads an argument the format does not name.
//
// Stateless and thread-safe. Nothing is ever written past the buffer: a result that does not fit
// is cut and terminated.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

#include "platform/win/types.h"
#include "platform/win/wstring.h"

// Formats into buf[0, capacity). Returns the characters written (terminator excluded), or -1
// when the text was cut (buf then holds the first capacity-1 characters, terminated). With
// capacity 0 nothing is written and the result is -1. A null format formats as empty.
int FormatV(WCHAR* buf, size_t capacity, const WCHAR* fmt, va_list args);
int Format(WCHAR* buf, size_t capacity, const WCHAR* fmt, ...);

// Formats into a new string of whatever length the text needs.
std::u16string FormatWideV(const WCHAR* fmt, va_list args);
std::u16string FormatWide(const WCHAR* fmt, ...);

// S_OK; STRSAFE_E_INSUFFICIENT_BUFFER when cut (terminated); STRSAFE_E_INVALID_PARAMETER for a
// null buffer or format, or a capacity of 0 or above STRSAFE_MAX_CCH.
HRESULT StringCchVPrintfW(LPWSTR dst, size_t cchDest, LPCWSTR fmt, va_list args);
HRESULT StringCchPrintfW(LPWSTR dst, size_t cchDest, LPCWSTR fmt, ...);

#define StringCchPrintf StringCchPrintfW
#define StringCchVPrintf StringCchVPrintfW
