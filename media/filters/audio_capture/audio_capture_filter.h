// AudioCaptureFilter: the audio capture filter (CLSID_AudioRecord), whose one output pin
// "Capture" sends PCM from the microphone (ALSA), or the synthetic tone where there is none or
// OMBRIX_AUDIO says so (see AudioCapturePin and MakeAudioSource).
//
// The pin exists from construction, so the filter works whether or not IPersistPropertyBag::Load
// was called; Load reads nothing and takes any bag, a null one included.
// Lifetime: reference counted (BaseFilter); the pin goes with it. Threads: any thread for the
// interfaces; the pin streams on its own thread.
#pragma once

#include "media/filter_base/base_filter.h"
#include "platform/com/persist.h"

namespace ombrix::media::audio {

class AudioCaptureFilter final : public FilterWithInterfaces<IPersistPropertyBag> {
 public:
  AudioCaptureFilter();

  HRESULT GetClassID(CLSID* clsid) override { return BaseFilter::GetClassID(clsid); }

  // IPersistPropertyBag: InitNew and Load succeed with the defaults (22 050 Hz, 8-bit, stereo
  // unless SetFormat chose another); Save is not supported.
  HRESULT InitNew() override { return S_OK; }
  HRESULT Load(IPropertyBag* /*bag*/, IErrorLog* /*log*/) override { return S_OK; }
  HRESULT Save(IPropertyBag*, BOOL, BOOL) override { return E_NOTIMPL; }

 protected:
  void* FindInterface(REFIID riid) override;
};

// Makes an audio capture filter and queries it for riid (the class factory of CLSID_AudioRecord).
// S_OK; E_POINTER; E_OUTOFMEMORY; E_NOINTERFACE (*ppv then null).
HRESULT CreateAudioCapture(REFIID riid, void** ppv);

}  // namespace ombrix::media::audio
