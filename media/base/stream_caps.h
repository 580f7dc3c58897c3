// IAMStreamConfig::GetStreamCaps over a pin's list of capabilities, for the pins that offer one
// (the camera's and the audio capture filter's). Header only; no state.
#pragma once

#include <cstring>
#include <span>

#include "media/base/media_type.h"

namespace ombrix::media {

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

}  // namespace ombrix::media
