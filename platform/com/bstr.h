// BSTR: length-prefixed UTF-16 strings of the automation API.
//
// Layout: a 32-bit byte count (characters x 2) right before the first character, the characters
// (embedded nuls allowed), then a terminating nul not counted. A BSTR points at the first
// character, so it also reads as a terminated wide string. Storage comes from the task allocator,
// so its failure hook reaches BSTR copies. A null BSTR is a valid empty string everywhere.
#pragma once

#include "platform/win/types.h"

using OLECHAR = WCHAR;
using BSTR = OLECHAR*;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;

// A copy of the terminated string s; null when s is null or out of memory.
BSTR SysAllocString(const OLECHAR* s);
// `len` characters copied from s (zeros when s is null), then a terminator; null when out of memory.
BSTR SysAllocStringLen(const OLECHAR* s, UINT len);
// `len` bytes copied from s (zeros when s is null), then a terminator; SysStringByteLen gives len.
BSTR SysAllocStringByteLen(LPCSTR s, UINT len);
// Replaces *pbstr with a copy of s (s may point into *pbstr; null s gives an empty string).
// FALSE, with *pbstr unchanged, when pbstr is null or out of memory.
INT SysReAllocString(BSTR* pbstr, const OLECHAR* s);
// The same with `len` characters of s.
INT SysReAllocStringLen(BSTR* pbstr, const OLECHAR* s, UINT len);
// Frees b; null is allowed.
void SysFreeString(BSTR b);
// Characters in b (embedded nuls included, terminator excluded); 0 for null.
UINT SysStringLen(BSTR b);
// Bytes in b (terminator excluded); 0 for null.
UINT SysStringByteLen(BSTR b);
