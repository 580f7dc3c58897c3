// Media-type helpers: copy, free, delete and create AM_MEDIA_TYPE records whose format blocks
// live on the task allocator, read a record's video header, and MediaTypePtr, the owning holder
// of a created record.
//
// Stateless; any thread, one record per thread at a time.
#pragma once

#include <memory>

#include "media/base/media_types.h"

// Copies the whole record into *target (whose old contents are overwritten, not freed), with a
// new copy of the format block and a new reference on pUnk. S_OK; E_OUTOFMEMORY when the block
// cannot be allocated (the target then has no block: size 0, pointer null).
HRESULT CopyMediaType(AM_MEDIA_TYPE* target, const AM_MEDIA_TYPE* source);
// Frees the format block and releases pUnk; the record itself stays.
void FreeMediaType(AM_MEDIA_TYPE& mt);
// Frees the contents and the record. Null is ignored.
void DeleteMediaType(AM_MEDIA_TYPE* mt);
// A new record on the task allocator holding a copy of *source; null when out of memory.
AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE* source);
// The video header of a format (inside mt's block), or null when the format carries none.
const VIDEOINFOHEADER* VideoHeaderOf(const AM_MEDIA_TYPE* mt);

struct MediaTypeDeleter {
  void operator()(AM_MEDIA_TYPE* mt) const { DeleteMediaType(mt); }
};
// Owns a record made by CreateMediaType or handed out by GetFormat/GetStreamCaps.
using MediaTypePtr = std::unique_ptr<AM_MEDIA_TYPE, MediaTypeDeleter>;
