/*
 * Copies AM_MEDIA_TYPE records deeply and frees them again. CreateMediaType builds on
 * CopyMediaType, and DeleteMediaType on FreeMediaType, so each block and reference taken by a copy
 * is given back once.
 */
#include "capture/media_type_helpers.h"

#include <cstring>

#include "platform/com/task_allocator.h"

HRESULT CopyMediaType(AM_MEDIA_TYPE* target, const AM_MEDIA_TYPE* source) {
  *target = *source;
  HRESULT hr = S_OK;
  if (source->cbFormat != 0) {
    target->pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(source->cbFormat));
    if (target->pbFormat) {
      std::memcpy(target->pbFormat, source->pbFormat, source->cbFormat);
    } else {
      // The size must drop to 0 with the null pointer, because readers and FreeMediaType go by it.
      target->cbFormat = 0;
      hr = E_OUTOFMEMORY;
    }
  }
  // Taken even when the block allocation failed, so that FreeMediaType's Release stays balanced.
  if (target->pUnk) target->pUnk->AddRef();
  return hr;
}

void FreeMediaType(AM_MEDIA_TYPE& mt) {
  if (mt.cbFormat != 0) {
    CoTaskMemFree(mt.pbFormat);
    mt.cbFormat = 0;
    mt.pbFormat = nullptr;
  }
  if (mt.pUnk) {
    mt.pUnk->Release();
    mt.pUnk = nullptr;
  }
}

void DeleteMediaType(AM_MEDIA_TYPE* mt) {
  if (!mt) return;
  FreeMediaType(*mt);
  CoTaskMemFree(mt);
}

AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE* source) {
  // The record's own size on this platform (pointers are 8 bytes here, so not the 72 of a 32-bit one).
  auto* mt = static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
  if (!mt) return nullptr;
  if (FAILED(CopyMediaType(mt, source))) {
    DeleteMediaType(mt);
    return nullptr;
  }
  return mt;
}

const VIDEOINFOHEADER* VideoHeaderOf(const AM_MEDIA_TYPE* mt) {
  // The size test keeps reads of the header's fixed part inside the block.
  if (!mt || !mt->pbFormat || mt->cbFormat < sizeof(VIDEOINFOHEADER)) return nullptr;
  return reinterpret_cast<const VIDEOINFOHEADER*>(mt->pbFormat);
}
