/*
 * Wires two pass-through pins so that a sample received on the input goes straight to the output's
 * Deliver, whose result the upstream filter gets back. CheckMediaType takes any type, while both
 * QueryAccept overrides run the base answer through Hesitantly: S_OK becomes S_FALSE and failures
 * stay as they are. Code that compares with S_OK therefore sees a refusal where SUCCEEDED sees
 * consent.
 */
#include "tests/capture/framework/diagnostics/hesitant_grabber.h"

#include <memory>

#include "media/filter_base/input_pin.h"
#include "media/filter_base/output_pin.h"

namespace ombrix::capture::testing {
namespace {

// S_FALSE where the pin would say S_OK.
HRESULT Hesitantly(HRESULT hr) { return hr == S_OK ? S_FALSE : hr; }

}  // namespace

class HesitantGrabber::Output final : public media::OutputPin {
 public:
  explicit Output(HesitantGrabber& filter) : OutputPin(filter, u"Output") {}
  HRESULT QueryAccept(const AM_MEDIA_TYPE* mt) override { return Hesitantly(OutputPin::QueryAccept(mt)); }

 protected:
  HRESULT CheckMediaType(const AM_MEDIA_TYPE&) override { return S_OK; }
};

class HesitantGrabber::Input final : public media::InputPin {
 public:
  Input(HesitantGrabber& filter, Output& output) : InputPin(filter, u"Input"), output_(output) {}
  HRESULT QueryAccept(const AM_MEDIA_TYPE* mt) override { return Hesitantly(InputPin::QueryAccept(mt)); }

 protected:
  HRESULT CheckMediaType(const AM_MEDIA_TYPE&) override { return S_OK; }
  HRESULT OnReceive(IMediaSample* sample) override { return output_.Deliver(sample); }

 private:
  Output& output_;
};

HesitantGrabber::HesitantGrabber() : FilterWithInterfaces(CLSID_CameraGrabber) {
  // The output pin must exist first, because the input's constructor binds a reference to it.
  output_ = &AddPin(std::make_unique<Output>(*this));
  input_ = &AddPin(std::make_unique<Input>(*this, *output_));
}

HRESULT HesitantGrabber::SetCallback(GrabberSampleRoutine newRoutine, DWORD newContext) {
  routine = newRoutine;
  context = newContext;
  return S_OK;
}

IPin* HesitantGrabber::In() const { return input_; }
IPin* HesitantGrabber::Out() const { return output_; }

void* HesitantGrabber::FindInterface(REFIID riid) {
  // The cast selects the IGrabberCallback base, since a void pointer to the whole object could
  // carry the wrong vtable.
  if (riid == IID_IGrabberCallback) return static_cast<IGrabberCallback*>(this);
  return FilterWithInterfaces::FindInterface(riid);
}

}  // namespace ombrix::capture::testing
