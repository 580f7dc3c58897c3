#include "platform/win/guid.h"

#include <cstdio>

std::string FormatGuid(REFGUID g) {
  char text[39];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return std::string(text, 38);
}

std::u16string FormatGuidW(REFGUID g) {
  std::string narrow = FormatGuid(g);
  // Hex digits, dashes and braces only: each byte is its own UTF-16 unit.
  return std::u16string(narrow.begin(), narrow.end());
}
