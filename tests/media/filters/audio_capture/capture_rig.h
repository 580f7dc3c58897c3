// CaptureRig: the audio capture tests' fixture. An audio capture filter in a FakeGraph (which
// keeps the events it sends), its "Capture" pin connected to an AudioRecorder, on a FakeClock the
// test moves one buffer slot at a time. OMBRIX_AUDIO is "tone" for the rig's life, so the tests
// hear the tone whatever the machine has; a test that wants a device sets its own value on top.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "media/filters/audio_capture/audio_capture_filter.h"
#include "media/filters/audio_capture/audio_capture_pin.h"
#include "tests/media/filter_base/fake_graph.h"
#include "tests/media/filters/audio_capture/audio_recorder.h"
#include "tests/platform/kernel/test_support.h"

namespace ombrix::media::audio::testing {

template <class Interface>
ComPtr<Interface> Query(IUnknown* object, REFIID iid) {
  ComPtr<Interface> result;
  object->QueryInterface(iid, result.PutVoid());
  return result;
}

inline MediaTypeRecord CapabilityType(IAMStreamConfig* config, int index, AUDIO_STREAM_CONFIG_CAPS* caps = nullptr) {
  BYTE buffer[STREAM_CONFIG_CAPS_BYTES] = {};
  AM_MEDIA_TYPE* mt = nullptr;
  EXPECT_EQ(S_OK, config->GetStreamCaps(index, &mt, buffer));
  if (caps) std::memcpy(caps, buffer, sizeof(*caps));
  return MediaTypeRecord(mt);
}

inline int CapabilityIndex(const PcmFormat& format) {
  const auto capabilities = PcmCapabilities();
  return static_cast<int>(std::find(capabilities.begin(), capabilities.end(), format) - capabilities.begin());
}

class CaptureRig : public ::testing::Test {
 protected:
  CaptureRig() {
    EXPECT_EQ(S_OK, CreateAudioCapture(IID_IBaseFilter, filter.PutVoid()));
    filter->JoinFilterGraph(graph.Get(), u"Audio Capture");
    filter->FindPin(u"Capture", pin.Put());
    config = Query<IAMStreamConfig>(pin.Get(), IID_IAMStreamConfig);
  }
  // Connected pins hold each other (a graph breaks that with Disconnect), so the rig does too.
  ~CaptureRig() override {
    filter->Stop();
    recorder->Stop();
    pin->Disconnect();
    recorder->Input()->Disconnect();
    filter->JoinFilterGraph(nullptr, nullptr);
  }

  void Choose(const PcmFormat& format) {
    ASSERT_EQ(S_OK, config->SetFormat(CapabilityType(config.Get(), CapabilityIndex(format)).get()));
  }
  void ConnectAndRun() {
    ASSERT_EQ(S_OK, pin->Connect(recorder->Input(), nullptr));
    ASSERT_EQ(S_OK, filter->SetSyncSource(clock.Get()));
    ASSERT_EQ(S_OK, recorder->Run(0));
    ASSERT_EQ(S_OK, filter->Run(0));
  }
  // Moves the clock one buffer slot at a time; each slot sends one buffer.
  void RunSlots(int slots) {
    for (int slot = 0; slot < slots; ++slot) {
      clock->SetTime(slot * kAudioBufferDuration);
      ASSERT_TRUE(recorder->WaitForCount(static_cast<size_t>(slot) + 1)) << "slot " << slot;
    }
  }
  // Moves the clock to slot `slot` and waits until the stream is done with it (it then waits for
  // the next slot), whether or not the slot sent a buffer.
  void PassSlot(int slot) {
    clock->SetTime(slot * kAudioBufferDuration);
    const REFERENCE_TIME next = (slot + 1) * kAudioBufferDuration;
    const auto deadline = std::chrono::steady_clock::now() + media::testing::kWait;
    while (clock->NextDue() != next) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "slot " << slot << " never ended";
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  bool SentEvent(LONG code) const {
    for (const media::testing::RecordedEvent& event : graph->Events())
      if (event.code == code) return true;
    return false;
  }

  kernel::test::EnvGuard audio{"OMBRIX_AUDIO", "tone"};
  ComPtr<media::testing::FakeGraph> graph = com::MakeComObject<media::testing::FakeGraph>();
  ComPtr<IBaseFilter> filter;
  ComPtr<IPin> pin;
  ComPtr<IAMStreamConfig> config;
  ComPtr<AudioRecorder> recorder = MakeFilter<AudioRecorder>();
  ComPtr<media::testing::FakeClock> clock = com::MakeComObject<media::testing::FakeClock>();
};

}  // namespace ombrix::media::audio::testing
