/*
 * Copies, compares and frees media type records, which own two things: a format block on the task
 * allocator and a reference in pUnk. CopyMediaType and FreeMediaType handle both, and the other
 * functions build on them. MediaType wraps one record so that it has a single owner, and set_
 * tells an empty one from a held one.
 */
#include "media/filter_base/media_type.h"

#include <cstring>
#include <utility>

#include "platform/com/task_allocator.h"

namespace ombrix::media {

HRESULT CopyMediaType(AM_MEDIA_TYPE* target, const AM_MEDIA_TYPE& source) {
  *target = source;
  // The plain assignment has just copied the source's pointer; clearing it keeps the two records
  // from sharing one block. The target's old contents are overwritten without being freed, so it
  // must own nothing on entry.
  target->pbFormat = nullptr;
  target->cbFormat = 0;
  if (source.cbFormat != 0 && source.pbFormat) {
    target->pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(source.cbFormat));
    if (!target->pbFormat) {
      // No reference has been taken yet, so the pointer is cleared to keep a later FreeMediaType
      // from releasing one that was never added.
      target->pUnk = nullptr;
      return E_OUTOFMEMORY;
    }
    std::memcpy(target->pbFormat, source.pbFormat, source.cbFormat);
    target->cbFormat = source.cbFormat;
  }
  if (target->pUnk) target->pUnk->AddRef();
  return S_OK;
}

void FreeMediaType(AM_MEDIA_TYPE& mt) {
  CoTaskMemFree(mt.pbFormat);
  mt.pbFormat = nullptr;
  mt.cbFormat = 0;
  // The fields are emptied as they are freed, so freeing the same record again does nothing. The
  // GUIDs stay.
  if (IUnknown* unk = std::exchange(mt.pUnk, nullptr)) unk->Release();
}

void DeleteMediaType(AM_MEDIA_TYPE* mt) {
  if (!mt) return;
  FreeMediaType(*mt);
  CoTaskMemFree(mt);
}

AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE& source) {
  auto* mt = static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
  if (!mt) return nullptr;
  if (FAILED(CopyMediaType(mt, source))) {
    CoTaskMemFree(mt);
    return nullptr;
  }
  return mt;
}

namespace {

bool SameFormatBytes(const AM_MEDIA_TYPE& a, const AM_MEDIA_TYPE& b) {
  if (a.cbFormat != b.cbFormat) return false;
  return a.cbFormat == 0 || std::memcmp(a.pbFormat, b.pbFormat, a.cbFormat) == 0;
}

bool FitsGuid(const GUID& value, const GUID& pattern) { return pattern == GUID_NULL || value == pattern; }

}  // namespace

bool IsSameMediaType(const AM_MEDIA_TYPE& a, const AM_MEDIA_TYPE& b) {
  return a.majortype == b.majortype && a.subtype == b.subtype && a.formattype == b.formattype &&
         SameFormatBytes(a, b);
}

// GUID_NULL is a wildcard in the pattern only. A pattern with just a major type set and no format
// block matches every subtype and format of that major type.
bool MatchesPartialType(const AM_MEDIA_TYPE& mt, const AM_MEDIA_TYPE& pattern) {
  if (!FitsGuid(mt.majortype, pattern.majortype) || !FitsGuid(mt.subtype, pattern.subtype) ||
      !FitsGuid(mt.formattype, pattern.formattype))
    return false;
  return pattern.cbFormat == 0 || SameFormatBytes(mt, pattern);
}

bool IsFullySpecified(const AM_MEDIA_TYPE& mt) {
  return mt.majortype != GUID_NULL && mt.subtype != GUID_NULL && mt.formattype != GUID_NULL;
}

MediaType::MediaType(MediaType&& other) noexcept
    : mt_(std::exchange(other.mt_, AM_MEDIA_TYPE{})), set_(std::exchange(other.set_, false)) {}

MediaType& MediaType::operator=(MediaType&& other) noexcept {
  if (this != &other) {
    // Frees what this object held before taking over the other record; without the self check, it
    // would destroy the very record being moved.
    Clear();
    mt_ = std::exchange(other.mt_, AM_MEDIA_TYPE{});
    set_ = std::exchange(other.set_, false);
  }
  return *this;
}

HRESULT MediaType::Set(const AM_MEDIA_TYPE& mt) {
  // Copy first: mt may be the held record itself.
  AM_MEDIA_TYPE copy{};
  HRESULT hr = CopyMediaType(&copy, mt);
  // Runs even when the copy failed, so a failed Set leaves the object empty and not with its
  // former type. The assignment below then hands over the copy's block and reference without
  // adding another.
  Clear();
  if (FAILED(hr)) return hr;
  mt_ = copy;
  set_ = true;
  return S_OK;
}

void MediaType::Clear() {
  FreeMediaType(mt_);
  mt_ = AM_MEDIA_TYPE{};
  set_ = false;
}

HRESULT MediaType::CopyTo(AM_MEDIA_TYPE* target) const {
  if (!target) return E_POINTER;
  // set_ is not consulted: after Clear the target gets a zeroed record and S_OK, where CreateCopy
  // returns null.
  return CopyMediaType(target, mt_);
}

AM_MEDIA_TYPE* MediaType::CreateCopy() const { return set_ ? CreateMediaType(mt_) : nullptr; }

}  // namespace ombrix::media
