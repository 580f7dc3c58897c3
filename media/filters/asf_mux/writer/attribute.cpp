/*
 * Turns the name, type and raw bytes of a header-API call into a stored Attribute, and maps API
 * data types to the type numbers of the descriptor object. Both entry points look a type up in the
 * same table, so a type without a row is refused by the one and has no number in the other.
 * Strings are rebuilt to end in exactly one terminator, while other values are copied unchanged
 * after a size check. The result is assigned last, so a refused call leaves it alone.
 */
#include "media/filters/asf_mux/writer/attribute.h"

#include <limits>

#include "platform/win/wstring.h"

namespace ombrix::media::asf {
namespace {

struct TypeRow {
  WMT_ATTR_DATATYPE api;
  std::uint16_t descriptorType;
  DWORD fixedSize;  // 0: any length
};

// BOOL is four bytes in this descriptor object (two only in the metadata objects).
constexpr TypeRow kTypes[] = {
    {WMT_TYPE_STRING, 0, 0}, {WMT_TYPE_BINARY, 1, 0}, {WMT_TYPE_BOOL, 2, 4},
    {WMT_TYPE_DWORD, 3, 4},  {WMT_TYPE_QWORD, 4, 8},  {WMT_TYPE_WORD, 5, 2},
};

constexpr size_t kMaxFieldBytes = std::numeric_limits<std::uint16_t>::max();

const TypeRow* FindType(WMT_ATTR_DATATYPE type) {
  for (const TypeRow& row : kTypes)
    if (row.api == type) return &row;
  return nullptr;
}

std::vector<std::uint8_t> WideBytesWithTerminator(std::u16string_view text) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve((text.size() + 1) * 2);
  for (char16_t c : text) {
    bytes.push_back(static_cast<std::uint8_t>(c));
    bytes.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  bytes.insert(bytes.end(), 2, 0);
  return bytes;
}

// The text of a string value: measured when no length is given, else cut at the first terminator.
HRESULT StringValue(const BYTE* value, DWORD length, std::vector<std::uint8_t>* out) {
  if (!value) return E_POINTER;
  if (length % 2 != 0) return E_INVALIDARG;
  std::u16string text;
  if (length == 0) {
    auto* chars = reinterpret_cast<const WCHAR*>(value);
    text.assign(chars, WcsLen(chars));
  } else {
    // Units are put together from single bytes, so a value with a length needs neither alignment
    // nor a terminator.
    for (DWORD i = 0; i + 1 < length; i += 2) {
      auto c = static_cast<char16_t>(value[i] | (value[i + 1] << 8));
      if (c == 0) break;
      text.push_back(c);
    }
  }
  *out = WideBytesWithTerminator(text);
  return S_OK;
}

}  // namespace

std::optional<std::uint16_t> DescriptorValueType(WMT_ATTR_DATATYPE type) {
  const TypeRow* row = FindType(type);
  if (!row) return std::nullopt;
  return row->descriptorType;
}

HRESULT MakeAttribute(const WCHAR* name, WMT_ATTR_DATATYPE type, const BYTE* value, DWORD length, Attribute* out) {
  if (!name) return E_POINTER;
  const size_t nameLength = WcsLen(name);
  // The terminator counts too: 32766 characters make 65534 bytes and pass, 32767 make 65536 and
  // are refused.
  if (nameLength == 0 || (nameLength + 1) * 2 > kMaxFieldBytes) return E_INVALIDARG;
  const TypeRow* row = FindType(type);
  if (!row) return E_INVALIDARG;

  std::vector<std::uint8_t> bytes;
  if (type == WMT_TYPE_STRING) {
    if (HRESULT hr = StringValue(value, length, &bytes); FAILED(hr)) return hr;
  } else {
    // A binary value may be empty, and then even a null pointer is accepted; a BOOL must come as
    // exactly 4 bytes.
    if (row->fixedSize != 0 && length != row->fixedSize) return E_INVALIDARG;
    if (length != 0 && !value) return E_POINTER;
    if (length != 0) bytes.assign(value, value + length);
  }
  if (bytes.size() > kMaxFieldBytes) return E_INVALIDARG;

  *out = Attribute{std::u16string(name, nameLength), type, std::move(bytes)};
  return S_OK;
}

}  // namespace ombrix::media::asf
