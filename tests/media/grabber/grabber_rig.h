// GrabberRig: a grabber made through the object model, between a push source and a recording
// sink, and the splice that puts it into their connection as the diagnostics do.
// Lifetime: a test's local. Threads: the test's; the source pushes on it.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "media/base/filter.h"
#include "media/base/grabber.h"
#include "platform/com/activation.h"
#include "platform/com/com_ptr.h"
#include "tests/media/filters/buffering/doubles/push_source.h"
#include "tests/media/filters/buffering/doubles/recording_sink.h"

namespace ombrix::media::testing {

// Made with nothing connected; stops and disconnects everything when it goes, so the filters
// are freed.
class GrabberRig {
 public:
  static constexpr LONG kSampleBytes = 64;  // room for any sample a test pushes

  explicit GrabberRig(const MediaType& type)
      : source(MakeFilter<PushSource>(type, kSampleBytes)), sink(MakeFilter<RecordingSink>()) {
    CoCreateInstance(CLSID_CameraGrabber, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, grabber.PutVoid());
    if (!grabber) return;
    grabber.As(IID_IGrabberCallback, &callback);
    ComPtr<IEnumPins> pins;
    grabber->EnumPins(pins.Put());
    for (ComPtr<IPin> pin; pins && pins->Next(1, pin.Put(), nullptr) == S_OK;) grabberPins.push_back(pin);
  }
  ~GrabberRig() {
    for (IBaseFilter* filter : {static_cast<IBaseFilter*>(source.Get()), grabber.Get(), static_cast<IBaseFilter*>(sink.Get())})
      if (filter) filter->Stop();
    for (IPin* pin : {source->OutputPin(), sink->InputPin()}) pin->Disconnect();
    for (const ComPtr<IPin>& pin : grabberPins) pin->Disconnect();
  }
  GrabberRig(const GrabberRig&) = delete;
  GrabberRig& operator=(const GrabberRig&) = delete;

  bool Made() const { return callback && grabberPins.size() == 2; }
  IPin* In() const { return grabberPins[0].Get(); }
  IPin* Out() const { return grabberPins[1].Get(); }

  // Connects source and sink, then splices the grabber into that connection as the diagnostics
  // do: both grabber pins are asked about the connection's type before it is taken apart, and
  // both sides are reconnected with that type.
  void Splice() {
    ASSERT_EQ(source->OutputPin()->Connect(sink->InputPin(), nullptr), S_OK);
    AM_MEDIA_TYPE mt{};
    ASSERT_EQ(source->OutputPin()->ConnectionMediaType(&mt), S_OK);
    MediaType connection;
    connection.Set(mt);
    FreeMediaType(mt);
    ASSERT_EQ(In()->QueryAccept(&connection.Get()), S_OK);
    ASSERT_EQ(Out()->QueryAccept(&connection.Get()), S_OK);
    ASSERT_EQ(source->OutputPin()->Disconnect(), S_OK);
    ASSERT_EQ(sink->InputPin()->Disconnect(), S_OK);
    ASSERT_EQ(source->OutputPin()->Connect(In(), &connection.Get()), S_OK);
    ASSERT_EQ(Out()->Connect(sink->InputPin(), &connection.Get()), S_OK);
  }
  // Downstream first, so nothing is sent into a stopped filter.
  void Run() {
    for (IBaseFilter* filter : {static_cast<IBaseFilter*>(sink.Get()), grabber.Get(), static_cast<IBaseFilter*>(source.Get())})
      ASSERT_EQ(filter->Run(0), S_OK);
  }

  ComPtr<PushSource> source;
  ComPtr<RecordingSink> sink;
  ComPtr<IBaseFilter> grabber;
  ComPtr<IGrabberCallback> callback;
  std::vector<ComPtr<IPin>> grabberPins;  // in enumeration order
};

}  // namespace ombrix::media::testing
