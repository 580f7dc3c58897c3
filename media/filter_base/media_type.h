// Media-type helpers of the framework: copy, free, delete and create AM_MEDIA_TYPE records whose
// format blocks live on the task allocator, compare them, and MediaType, the owner of one record.
//
// Who owns what: a record handed across an interface (GetFormat, EnumMediaTypes, GetMediaType) is a
// new task-allocator record the receiver deletes with DeleteMediaType; a record filled in place
// (ConnectionMediaType) has a block the receiver frees with FreeMediaType.
// Threads: stateless functions, any thread; one MediaType is used by one thread at a time.
#pragma once

#include <memory>

#include "media/base/media_types.h"

namespace ombrix::media {

// Copies the whole record into *target (whose old contents are overwritten, not freed), with a new
// copy of the format block and a new reference on pUnk. E_OUTOFMEMORY when the block cannot be
// allocated: the target then has no block (size 0, pointer null) and no pUnk.
HRESULT CopyMediaType(AM_MEDIA_TYPE* target, const AM_MEDIA_TYPE& source);
// Frees the format block and releases pUnk; the record itself stays, without them.
void FreeMediaType(AM_MEDIA_TYPE& mt);
// Frees the contents and the record (from the task allocator). Null is ignored.
void DeleteMediaType(AM_MEDIA_TYPE* mt);
// A new task-allocator record holding a copy of source; null when out of memory.
AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE& source);

// The same stream description: major type, subtype, format type and format bytes.
bool IsSameMediaType(const AM_MEDIA_TYPE& a, const AM_MEDIA_TYPE& b);
// True when mt fits a partial type: each of pattern's major type, subtype and format type is
// either GUID_NULL (any) or equal to mt's; format bytes are compared when pattern has them.
bool MatchesPartialType(const AM_MEDIA_TYPE& mt, const AM_MEDIA_TYPE& pattern);
// True when every GUID of mt is set, so it names one type rather than a pattern.
bool IsFullySpecified(const AM_MEDIA_TYPE& mt);

// Owns one AM_MEDIA_TYPE by value (block and pUnk included); empty until set. Move-only, since a
// copy can fail: use Set to copy.
class MediaType {
 public:
  MediaType() = default;
  ~MediaType() { Clear(); }
  MediaType(MediaType&& other) noexcept;
  MediaType& operator=(MediaType&& other) noexcept;
  MediaType(const MediaType&) = delete;
  MediaType& operator=(const MediaType&) = delete;

  // Replaces the held type with a copy of mt. E_OUTOFMEMORY leaves this empty.
  HRESULT Set(const AM_MEDIA_TYPE& mt);
  void Clear();

  bool IsSet() const { return set_; }
  // The held record; all zero when empty.
  const AM_MEDIA_TYPE& Get() const { return mt_; }
  // The format block as a T when it is at least sizeof(T) bytes, else null.
  template <class T>
  const T* FormatAs() const {
    return set_ && mt_.pbFormat && mt_.cbFormat >= sizeof(T) ? reinterpret_cast<const T*>(mt_.pbFormat) : nullptr;
  }
  // Fills *target with a copy (block on the task allocator); see CopyMediaType.
  HRESULT CopyTo(AM_MEDIA_TYPE* target) const;
  // A new task-allocator record with a copy; null when empty or out of memory.
  AM_MEDIA_TYPE* CreateCopy() const;

 private:
  AM_MEDIA_TYPE mt_{};
  bool set_ = false;
};

struct MediaTypeDeleter {
  void operator()(AM_MEDIA_TYPE* mt) const { DeleteMediaType(mt); }
};
// Owns a task-allocator record such as EnumMediaTypes or GetFormat hand out.
using MediaTypeRecord = std::unique_ptr<AM_MEDIA_TYPE, MediaTypeDeleter>;

}  // namespace ombrix::media
