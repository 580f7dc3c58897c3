/*
 * Constructs the filter together with its pin and hands it out through QueryInterface.
 */
#include "media/filters/audio_capture/audio_capture_filter.h"

#include <memory>

#include "media/base/camera.h"
#include "media/filters/audio_capture/audio_capture_pin.h"

namespace ombrix::media::audio {

AudioCaptureFilter::AudioCaptureFilter() : FilterWithInterfaces(CLSID_AudioRecord) {
  AddPin(std::make_unique<AudioCapturePin>(*this));
}

void* AudioCaptureFilter::FindInterface(REFIID riid) {
  // The cast picks the property bag's own base subobject, as a void pointer cannot be adjusted
  // later.
  if (riid == IID_IPersistPropertyBag) return static_cast<IPersistPropertyBag*>(this);
  return BaseFilter::FindInterface(riid);
}

HRESULT CreateAudioCapture(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  ComPtr<AudioCaptureFilter> filter = MakeFilter<AudioCaptureFilter>();
  if (!filter) return E_OUTOFMEMORY;
  // The local reference is dropped on return, so the caller holds the one QueryInterface added.
  return filter->QueryInterface(riid, ppv);
}

}  // namespace ombrix::media::audio
