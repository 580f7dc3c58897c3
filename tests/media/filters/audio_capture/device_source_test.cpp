// The audio capture pin reading a capture device that misbehaves on cue (overruns, goes away, or
// keeps a read waiting), which real ALSA PCMs here cannot be made to do. The device is put in
// through ScopedDeviceOpener, so the pin, the choice of source and the stream are all real.
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>

#include "media/base/event_codes.h"
#include "media/filters/audio_capture/audio_source_choice.h"
#include "platform/kernel/debug_output.h"
#include "platform/win/wstring.h"
#include "tests/media/filters/audio_capture/capture_rig.h"

namespace ombrix::media::audio::testing {
namespace {

using namespace std::chrono_literals;
using Outcome = CaptureDevice::Outcome;

// What the test told the device to do, and what it saw. Shared by the test and the device (which
// the pin owns and drops at stop).
struct DeviceScript {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Outcome> reads;  // one per Read; then every Read succeeds. Canceled: wait for Cancel
  BYTE nextByte = 0;          // the device counts up, byte by byte, across the reads it fills
  int restarts = 0;
  bool readWaiting = false;
  bool canceled = false;
  bool readWaitedForCancel = false;
};

class ScriptedDevice final : public CaptureDevice {
 public:
  explicit ScriptedDevice(std::shared_ptr<DeviceScript> script) : script_(std::move(script)) {}

  Result Restart() override {
    std::lock_guard lock(script_->mutex);
    ++script_->restarts;
    return {Outcome::Read, {}};
  }
  Result Read(std::span<BYTE> out) override {
    std::unique_lock lock(script_->mutex);
    Outcome outcome = Outcome::Read;
    if (!script_->reads.empty()) {
      outcome = script_->reads.front();
      script_->reads.pop_front();
    }
    switch (outcome) {
      case Outcome::Read:
        for (BYTE& byte : out) byte = script_->nextByte++;
        return {Outcome::Read, {}};
      case Outcome::Canceled:
        script_->readWaiting = true;
        script_->changed.notify_all();
        script_->readWaitedForCancel =
            script_->changed.wait_for(lock, media::testing::kWait, [this] { return script_->canceled; });
        return {Outcome::Canceled, {}};
      case Outcome::Overrun:
        return {Outcome::Overrun, {}};
      case Outcome::Failed:
        return {Outcome::Failed, "No such device"};
    }
    return {Outcome::Failed, "?"};
  }
  void Cancel() override {
    std::lock_guard lock(script_->mutex);
    script_->canceled = true;
    script_->changed.notify_all();
  }
  const std::string& Name() const override { return name_; }

 private:
  std::shared_ptr<DeviceScript> script_;
  const std::string name_ = "hw:7,0";
};

class MisbehavingDevice : public CaptureRig {
 protected:
  ~MisbehavingDevice() override { filter->Stop(); }

  void Script(std::initializer_list<Outcome> reads) {
    std::lock_guard lock(script->mutex);
    script->reads.assign(reads);
  }
  int Restarts() {
    std::lock_guard lock(script->mutex);
    return script->restarts;
  }
  static REFERENCE_TIME SlotStart(int slot, const PcmFormat& format) {
    return StreamTimeOf(SampleFrameAt(slot * kAudioBufferDuration, format.samplesPerSecond), format.samplesPerSecond);
  }
  std::vector<std::string> DebugLines() const {
    std::vector<std::string> lines;
    for (const std::u16string& line : debug.Lines()) lines.push_back(WideToUtf8(line));
    return lines;
  }

  kernel::test::EnvGuard device{"OMBRIX_AUDIO", "hw:7,0"};
  std::shared_ptr<DeviceScript> script = std::make_shared<DeviceScript>();
  ScopedDeviceOpener opener{[this](const std::string& name, const PcmFormat&, LONGLONG) {
    EXPECT_EQ("hw:7,0", name);
    return OpenedDevice{std::make_unique<ScriptedDevice>(script), {}};
  }};
  kernel::testing::DebugOutputCapture debug;
  const PcmFormat format = PcmCapabilities().front();  // nothing chosen
};

// An overrun loses its slot; the stream resumes on the clock, marked, with the device restarted
// so nothing older is sent, and says so once.
TEST_F(MisbehavingDevice, AnOverrunLeavesAGapInTimeAndMarksTheResumingBuffer) {
  Script({Outcome::Read, Outcome::Read, Outcome::Overrun});
  ConnectAndRun();
  for (int slot = 0; slot < 5; ++slot) PassSlot(slot);

  const std::vector<AudioBuffer> buffers = recorder->Buffers();
  ASSERT_EQ(4u, buffers.size());
  EXPECT_EQ(buffers[0].stop, buffers[1].start);
  EXPECT_EQ(SlotStart(3, format), buffers[2].start) << "slot 2 is the gap";
  EXPECT_EQ(SampleFrameAt(3 * kAudioBufferDuration, format.samplesPerSecond), buffers[2].firstFrame);
  EXPECT_TRUE(buffers[2].discontinuity);
  EXPECT_FALSE(buffers[3].discontinuity);
  EXPECT_EQ(buffers[2].stop, buffers[3].start);
  EXPECT_EQ(2, Restarts()) << "at the start and after the overrun";
  const std::vector<std::string> lines = DebugLines();
  ASSERT_EQ(1u, lines.size());
  EXPECT_NE(std::string::npos, lines[0].find("\"hw:7,0\" overran")) << lines[0];
}

// The device went away: the audio stream ends downstream, once, and the graph goes on running.
TEST_F(MisbehavingDevice, ADeviceThatFailsEndsTheStreamCleanlyAndTheFilterRunsOn) {
  Script({Outcome::Read, Outcome::Read, Outcome::Failed});
  ConnectAndRun();
  for (int slot = 0; slot < 6; ++slot) PassSlot(slot);

  EXPECT_EQ(2u, recorder->Buffers().size());
  EXPECT_EQ(1, recorder->EndsOfStream());
  EXPECT_FALSE(SentEvent(EC_ERRORABORT));
  FILTER_STATE state = State_Stopped;
  EXPECT_EQ(S_OK, filter->GetState(0, &state));
  EXPECT_EQ(State_Running, state);
  const std::vector<std::string> lines = DebugLines();
  ASSERT_EQ(1u, lines.size());
  EXPECT_NE(std::string::npos, lines[0].find("\"hw:7,0\" failed: No such device")) << lines[0];
  EXPECT_NE(std::string::npos, lines[0].find("ends")) << lines[0];

  // The next run opens the device again and streams afresh.
  ASSERT_EQ(S_OK, filter->Stop());
  ASSERT_EQ(S_OK, filter->Run(0));
  EXPECT_TRUE(recorder->WaitForCount(3));
}

// A pause is no part of the stream: the buffer after it follows on in time, but the device is
// restarted so what it captured during the pause is not sent.
TEST_F(MisbehavingDevice, APauseRestartsTheDeviceAndTheStreamFollowsOnInTime) {
  ConnectAndRun();
  PassSlot(0);
  PassSlot(1);
  ASSERT_EQ(S_OK, filter->Pause());
  const REFERENCE_TIME resumeAt = 10 * kAudioBufferDuration;
  const REFERENCE_TIME base = resumeAt - 2 * kAudioBufferDuration;  // stream time goes on at slot 2
  clock->SetTime(resumeAt);
  ASSERT_EQ(S_OK, filter->Run(base));
  ASSERT_TRUE(recorder->WaitForCount(3));

  const std::vector<AudioBuffer> buffers = recorder->Buffers();
  EXPECT_EQ(buffers[1].stop, buffers[2].start);
  EXPECT_EQ(buffers[1].endFrame, buffers[2].firstFrame);
  EXPECT_TRUE(buffers[2].discontinuity);
  EXPECT_EQ(2, Restarts());
}

// Stop does not wait for a device that keeps a read waiting.
TEST_F(MisbehavingDevice, StopCancelsAReadThatIsWaiting) {
  Script({Outcome::Read, Outcome::Canceled});
  ConnectAndRun();
  PassSlot(0);
  clock->SetTime(kAudioBufferDuration);
  {
    std::unique_lock lock(script->mutex);
    ASSERT_TRUE(script->changed.wait_for(lock, media::testing::kWait, [&] { return script->readWaiting; }));
  }
  ASSERT_EQ(S_OK, filter->Stop());
  std::lock_guard lock(script->mutex);
  EXPECT_TRUE(script->readWaitedForCancel) << "Stop returned without canceling the read";
}

}  // namespace
}  // namespace ombrix::media::audio::testing
