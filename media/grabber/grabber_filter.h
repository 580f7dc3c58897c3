// GrabberFilter (CLSID_CameraGrabber): a diagnostic pass-through with one input and one output
// pin. Every sample that reaches the input while the filter streams goes to the registered
// routine (IGrabberCallback::SetCallback) and then, unchanged and in the same buffer, to the
// output; the downstream's result goes back upstream. Any media type passes (see grabber_pins.h).
//
// Lifetime: reference-counted (BaseFilter); made by CreateGrabberFilter. Threads: samples and
// stream notifications on the upstream streaming thread; IGrabberCallback from any thread;
// connection and state calls on the graph's thread. The routine runs on the streaming thread
// without any lock of the filter held.
#pragma once

#include <atomic>

#include "media/filter_base/base_filter.h"
#include "media/base/grabber.h"
#include "media/grabber/grabber_callback_slot.h"
#include "media/grabber/grabber_pins.h"

namespace ombrix::media {

class GrabberFilter final : public FilterWithInterfaces<IGrabberCallback> {
 public:
  GrabberFilter();

  // The input's connection type into *mt (the caller frees its block). E_POINTER;
  // VFW_E_NOT_CONNECTED with *mt zeroed; E_OUTOFMEMORY.
  HRESULT GetConnectionMediaType(AM_MEDIA_TYPE* mt) override;
  // Samples that went through since the filter was made. E_POINTER.
  HRESULT GetSampleCount(LONGLONG* count) override;
  // S_OK; routine null unregisters.
  HRESULT SetCallback(GrabberSampleRoutine routine, DWORD context) override;

  // The pin across the filter from pin.
  const BasePin& OppositeOf(const BasePin& pin) const;

  // From the input pin, on the streaming thread.
  HRESULT Receive(IMediaSample* sample);
  HRESULT EndOfStream();
  HRESULT BeginFlush();
  HRESULT EndFlush();
  HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate);

 protected:
  void* FindInterface(REFIID riid) override;

 private:
  GrabberInputPin* input_;
  GrabberOutputPin* output_;
  GrabberCallbackSlot callback_;
  std::atomic<LONGLONG> samples_{0};
};

// The class factory of CLSID_CameraGrabber: a new filter answering riid into *ppv.
// E_POINTER; E_OUTOFMEMORY; E_NOINTERFACE (with *ppv null).
HRESULT CreateGrabberFilter(REFIID riid, void** ppv);

}  // namespace ombrix::media
