/*
 * Frees the memory and the reference that a media type owns, alone or with its record.
 */
#include "media/graph/media_type_record.h"

#include "platform/com/com_ptr.h"
#include "platform/com/task_allocator.h"

namespace ombrix::media {

void FreeMediaTypeContents(AM_MEDIA_TYPE& type) {
  CoTaskMemFree(type.pbFormat);
  type.pbFormat = nullptr;
  type.cbFormat = 0;
  ComPtr<IUnknown> unknown;
  // Takes over the existing reference without adding one; leaving the function releases it.
  unknown.Attach(type.pUnk);
  type.pUnk = nullptr;
}

MediaTypeRecord::~MediaTypeRecord() {
  if (!type_) return;
  FreeMediaTypeContents(*type_);
  CoTaskMemFree(type_);
}

}  // namespace ombrix::media
