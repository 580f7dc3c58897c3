// IAMStreamConfig over a pin's list of capabilities, for the pins that offer one (the camera's
// and the audio capture filter's): the capability count, GetStreamCaps, the formats a pin offers
// at connection, SetFormat's choice and GetFormat's hand-out. Header only; no state. Any thread:
// the helper that takes a pin uses only its locked preferred-type and connection-type accessors.
#pragma once

#include <cstring>
#include <optional>
#include <span>

#include "media/filter_base/media_type.h"
#include "media/filter_base/output_pin.h"
#include "media/base/result_codes.h"

namespace ombrix::media {

// GetNumberOfCapabilities: *count the number of capabilities, *capsSize the size of their caps
// structure. E_POINTER (both untouched) for a null count or capsSize.
template <class Caps, class Capability>
HRESULT CountStreamCaps(std::span<const Capability> capabilities, int* count, int* capsSize) {
  if (!count || !capsSize) return E_POINTER;
  *count = static_cast<int>(capabilities.size());
  *capsSize = sizeof(Caps);
  return S_OK;
}

// E_POINTER for a null mt or caps; E_INVALIDARG for a negative index; S_FALSE with *mt null past
// the last capability. Otherwise *mt receives a new media type that the caller deletes and caps the
// capability's caps structure (exactly sizeof(Caps) bytes). typeOf(capability, MediaType*) gives
// the type; fillCaps(capability, Caps*) fills the structure. On failure caps is untouched.
template <class Caps, class Capability, class TypeOf, class FillCaps>
HRESULT HandOutStreamCaps(std::span<const Capability> capabilities, int index, AM_MEDIA_TYPE** mt, BYTE* caps,
                          TypeOf typeOf, FillCaps fillCaps) {
  if (!mt || !caps) return E_POINTER;
  if (index < 0) return E_INVALIDARG;
  if (static_cast<size_t>(index) >= capabilities.size()) {
    *mt = nullptr;
    return S_FALSE;
  }
  MediaType type;
  HRESULT hr = typeOf(capabilities[index], &type);
  if (FAILED(hr)) return hr;
  AM_MEDIA_TYPE* record = type.CreateCopy();
  if (!record) return E_OUTOFMEMORY;
  Caps filled;
  fillCaps(capabilities[index], &filled);
  std::memcpy(caps, &filled, sizeof(filled));
  *mt = record;
  return S_OK;
}

// The pin's GetMediaType: with a chosen type, only that one (index 0); otherwise the capabilities
// in their order. S_FALSE past the last; otherwise typeOf's result.
template <class Capability, class TypeOf>
HRESULT OfferedMediaType(const MediaType& chosen, std::span<const Capability> capabilities, int index, MediaType* out,
                         TypeOf typeOf) {
  if (chosen.IsSet()) return index == 0 ? out->Set(chosen.Get()) : S_FALSE;
  if (index < 0 || static_cast<size_t>(index) >= capabilities.size()) return S_FALSE;
  return typeOf(capabilities[index], out);
}

// SetFormat: a null mt drops the pin's chosen type (S_OK). Otherwise match(mt) names the
// capability (VFW_E_INVALIDMEDIATYPE when none) and the pin chooses that capability's own type,
// not the caller's bytes, made by typeOf(capability, MediaType*); VFW_E_ALREADY_CONNECTED when the
// pin is connected with another type.
template <class Match, class TypeOf>
HRESULT ChooseStreamFormat(OutputPin& pin, const AM_MEDIA_TYPE* mt, Match match, TypeOf typeOf) {
  if (!mt) {
    pin.ClearPreferredType();
    return S_OK;
  }
  const auto format = match(*mt);
  if (!format) return VFW_E_INVALIDMEDIATYPE;
  MediaType canonical;
  HRESULT hr = typeOf(*format, &canonical);
  if (FAILED(hr)) return hr;
  const MediaType connection = pin.ConnectionType();
  if (connection.IsSet() && !IsSameMediaType(connection.Get(), canonical.Get())) return VFW_E_ALREADY_CONNECTED;
  return pin.SetPreferredType(canonical.Get());
}

// GetFormat's hand-out: *mt receives a new copy of type that the caller deletes. E_OUTOFMEMORY.
inline HRESULT HandOutFormat(const MediaType& type, AM_MEDIA_TYPE** mt) {
  *mt = type.CreateCopy();
  return *mt ? S_OK : E_OUTOFMEMORY;
}

}  // namespace ombrix::media
