// Descriptive attributes: how a header-API call becomes a stored Attribute, and which descriptor
// type each API data type takes in the file. Stateless; any thread.
#pragma once

#include <cstdint>
#include <optional>

#include "media/filters/asf_mux/writer/file_description.h"

namespace ombrix::media::asf {

// Builds the attribute an AddAttribute call describes into *out (untouched on failure).
// A string with length 0 is the terminated wide string `value` points to; a string with a length
// is cut at its first terminator within that many bytes and stored terminated. Fixed-size types
// need exactly their size. Results: S_OK; E_POINTER for a null name, or a null value with a
// nonzero length (or a string of length 0); E_INVALIDARG for an empty name, an odd string length,
// a wrong size for a fixed-size type, a type the file cannot hold (GUID), or a name or value longer
// than the file's 16-bit length fields.
HRESULT MakeAttribute(const WCHAR* name, WMT_ATTR_DATATYPE type, const BYTE* value, DWORD length, Attribute* out);

// The value type stored in the Extended Content Description object, or nothing for a type it
// cannot hold.
std::optional<std::uint16_t> DescriptorValueType(WMT_ATTR_DATATYPE type);

}  // namespace ombrix::media::asf
