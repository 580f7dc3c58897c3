// HesitantGrabber: a stand-in for the grabber class whose pins answer QueryAccept with S_FALSE
// for every type they take, as some filters do, and which remembers the routine and context it
// was given. Samples pass from its input to its output unchanged.
// Lifetime: reference-counted (BaseFilter). Threads: samples on the upstream streaming thread;
// the rest on the test's thread.
#pragma once

#include <atomic>

#include "media/filter_base/base_filter.h"
#include "media/base/grabber.h"

namespace ombrix::capture::testing {

class HesitantGrabber final : public media::FilterWithInterfaces<IGrabberCallback> {
 public:
  HesitantGrabber();

  HRESULT GetConnectionMediaType(AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
  HRESULT GetSampleCount(LONGLONG*) override { return E_NOTIMPL; }
  HRESULT SetCallback(GrabberSampleRoutine routine, DWORD context) override;

  IPin* In() const;
  IPin* Out() const;
  std::atomic<GrabberSampleRoutine> routine{nullptr};
  std::atomic<DWORD> context{0};

 protected:
  void* FindInterface(REFIID riid) override;

 private:
  class Input;
  class Output;
  Input* input_;
  Output* output_;
};

}  // namespace ombrix::capture::testing
