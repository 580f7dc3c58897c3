// Freeing the media-type records pins hand out: an AM_MEDIA_TYPE on the task allocator whose
// format block is on the task allocator too and whose pUnk holds a reference.
//
// Any thread; no state.
#pragma once

#include "media/base/media_types.h"

namespace ombrix::media {

// Frees the format block and releases pUnk; the record itself stays (a caller's own variable).
void FreeMediaTypeContents(AM_MEDIA_TYPE& type);

// Owns a record from IEnumMediaTypes::Next and deletes it (contents and record) when it goes.
class MediaTypeRecord {
 public:
  explicit MediaTypeRecord(AM_MEDIA_TYPE* type) : type_(type) {}
  ~MediaTypeRecord();
  MediaTypeRecord(const MediaTypeRecord&) = delete;
  MediaTypeRecord& operator=(const MediaTypeRecord&) = delete;

 private:
  AM_MEDIA_TYPE* type_;
};

}  // namespace ombrix::media
