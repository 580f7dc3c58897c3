/*
 * Converts GUIDs to and from braced text. Writing fills the caller's buffer digit by digit;
 * parsing first narrows the text to exactly 38 ASCII characters, then leaves the remaining checks
 * to ParseGuid, and stores a result only when that succeeds.
 */
#include "platform/com/guid_string.h"

#include <optional>
#include <string>

namespace {

constexpr int kGuidChars = 38;

// The braced text as ASCII, or nothing when it has the wrong length or a non-ASCII character.
std::optional<std::string> BracedAscii(LPCOLESTR text) {
  std::string ascii;
  for (LPCOLESTR c = text; *c != 0; ++c) {
    // Stops at the 40th character, so overlong text is not copied whole; a text of 39 characters
    // gets through the loop and is refused by the exact length check after it.
    if (*c > 0x7F || ascii.size() > kGuidChars) return std::nullopt;
    ascii.push_back(static_cast<char>(*c));
  }
  if (ascii.size() != kGuidChars) return std::nullopt;
  return ascii;
}

std::optional<GUID> ParseBraced(LPCOLESTR text) {
  std::optional<std::string> ascii = BracedAscii(text);
  if (!ascii) return std::nullopt;
  return ParseGuid(*ascii);
}

}  // namespace

int StringFromGUID2(REFGUID guid, LPOLESTR buf, int cchMax) {
  if (!buf || cchMax < kGuidChars + 1) return 0;
  static constexpr char kHex[] = "0123456789ABCDEF";
  int pos = 0;
  auto put_hex = [&](unsigned long long value, int digits) {
    // Highest digit first, keeping leading zeros: 0x0A in 2 digits gives '0' at shift 4, then 'A'
    // at shift 0.
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) buf[pos++] = kHex[(value >> shift) & 0xF];
  };
  buf[pos++] = u'{';
  put_hex(guid.Data1, 8);
  buf[pos++] = u'-';
  put_hex(guid.Data2, 4);
  buf[pos++] = u'-';
  put_hex(guid.Data3, 4);
  buf[pos++] = u'-';
  for (int i = 0; i < 8; ++i) {
    if (i == 2) buf[pos++] = u'-';
    put_hex(guid.Data4[i], 2);
  }
  buf[pos++] = u'}';
  buf[pos++] = 0;
  return pos;
}

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid) {
  if (!text || !clsid) return E_INVALIDARG;
  std::optional<GUID> parsed = ParseBraced(text);
  if (!parsed) return CO_E_CLASSSTRING;
  *clsid = *parsed;
  return S_OK;
}

HRESULT IIDFromString(LPCOLESTR text, IID* iid) {
  if (!text || !iid) return E_INVALIDARG;
  std::optional<GUID> parsed = ParseBraced(text);
  if (!parsed) return E_INVALIDARG;
  *iid = *parsed;
  return S_OK;
}
