// The 128-bit GUID: class, interface, media-type and device-class identifiers.
//
// Layout is the original one (Data1 little-endian 32 bits, two 16-bit words, eight bytes), so a
// GUID copied into a byte record (a device notification) has the documented 16 bytes.
#pragma once

#include <compare>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/win/types.h"

struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];

  friend constexpr bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
      if (a.Data4[i] != b.Data4[i]) return false;
    return true;
  }
  // Orders by fields, so GUIDs can key a std::map.
  friend constexpr bool operator<(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1) return a.Data1 < b.Data1;
    if (a.Data2 != b.Data2) return a.Data2 < b.Data2;
    if (a.Data3 != b.Data3) return a.Data3 < b.Data3;
    for (int i = 0; i < 8; ++i)
      if (a.Data4[i] != b.Data4[i]) return a.Data4[i] < b.Data4[i];
    return false;
  }
};
static_assert(sizeof(GUID) == 16);

using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
using LPGUID = GUID*;

inline constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

inline bool IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }
inline bool IsEqualIID(REFIID a, REFIID b) { return a == b; }
inline bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return a == b; }

namespace guid_detail {
constexpr int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
// Parses hex digits at text[pos, pos+digits); false on any non-hex character.
constexpr bool ParseHex(std::string_view text, size_t pos, size_t digits, ULONGLONG& out) {
  out = 0;
  for (size_t i = 0; i < digits; ++i) {
    int v = HexValue(text[pos + i]);
    if (v < 0) return false;
    out = out * 16 + static_cast<ULONGLONG>(v);
  }
  return true;
}
}  // namespace guid_detail

// Parses "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (braces optional, either case of hex digits).
constexpr std::optional<GUID> ParseGuid(std::string_view text) {
  if (text.size() == 38) {
    if (text.front() != '{' || text.back() != '}') return std::nullopt;
    text = text.substr(1, 36);
  }
  if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
    return std::nullopt;
  GUID g{};
  ULONGLONG v = 0;
  if (!guid_detail::ParseHex(text, 0, 8, v)) return std::nullopt;
  g.Data1 = static_cast<DWORD>(v);
  if (!guid_detail::ParseHex(text, 9, 4, v)) return std::nullopt;
  g.Data2 = static_cast<WORD>(v);
  if (!guid_detail::ParseHex(text, 14, 4, v)) return std::nullopt;
  g.Data3 = static_cast<WORD>(v);
  constexpr size_t kBytePos[8] = {19, 21, 24, 26, 28, 30, 32, 34};
  for (int i = 0; i < 8; ++i) {
    if (!guid_detail::ParseHex(text, kBytePos[i], 2, v)) return std::nullopt;
    g.Data4[i] = static_cast<BYTE>(v);
  }
  return g;
}

// A GUID from a literal known to be well formed; a malformed literal fails to compile when used
// in a constant expression.
consteval GUID MakeGuid(const char* text) {
  std::optional<GUID> g = ParseGuid(std::string_view(text));
  if (!g) throw "malformed GUID literal";
  return *g;
}

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" with upper-case hex digits (38 characters).
std::string FormatGuid(REFGUID g);
std::u16string FormatGuidW(REFGUID g);
