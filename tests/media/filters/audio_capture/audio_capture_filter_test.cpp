/*
 * Checks the capture filter through its COM interfaces while it plays the tone: which formats the
 * pin offers and takes, what it answers when queried, and how its buffers are timed. The rig
 * supplies the filter, pin, recorder and a clock that moves only when told, so each expected time
 * is exact. A test that wants a particular format sets it before connecting, then runs, then moves
 * the clock and waits for the recorder. Media types returned by the pin belong to the caller,
 * which holds them in a MediaTypeRecord or frees them by hand.
 */
#include "media/filters/audio_capture/audio_capture_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "media/base/camera.h"
#include "media/base/stream_control.h"
#include "media/filters/audio_capture/audio_capture_pin.h"
#include "media/filters/audio_capture/tone_signal.h"
#include "platform/com/persist.h"
#include "tests/media/filters/audio_capture/capture_rig.h"
#include "tests/media/filters/audio_capture/pcm_reading.h"

namespace ombrix::media::audio::testing {
namespace {

using media::testing::FakeClock;

// Copies the block out instead of casting, as pbFormat is a plain byte pointer. A missing or short
// block gives an all-zero WAVEFORMATEX, so the caller's comparison fails without a read past the
// end.
WAVEFORMATEX WaveOf(const AM_MEDIA_TYPE& mt) {
  WAVEFORMATEX wave{};
  if (mt.pbFormat && mt.cbFormat >= sizeof(wave)) std::memcpy(&wave, mt.pbFormat, sizeof(wave));
  return wave;
}

// The tone: the rig sets OMBRIX_AUDIO=tone.
class AudioCaptureTest : public CaptureRig {};

TEST_F(AudioCaptureTest, OffersItsPcmCapabilitiesInOrderWithinA128ByteCapsBuffer) {
  int count = 0;
  int capsSize = 0;
  ASSERT_EQ(S_OK, config->GetNumberOfCapabilities(&count, &capsSize));
  ASSERT_EQ(3, count);
  EXPECT_EQ(static_cast<int>(sizeof(AUDIO_STREAM_CONFIG_CAPS)), capsSize);
  EXPECT_LE(capsSize, 128);

  const PcmFormat expected[] = {{22050, 2, 8}, {11025, 1, 8}, {44100, 2, 16}};
  for (int i = 0; i < count; ++i) {
    // Eight bytes more than the 128 a caller may provide, all preset to 0xA5, so a write beyond
    // the structure leaves a trace that the loop below finds.
    BYTE caps[128 + 8];
    std::memset(caps, 0xA5, sizeof(caps));
    AM_MEDIA_TYPE* raw = nullptr;
    ASSERT_EQ(S_OK, config->GetStreamCaps(i, &raw, caps));
    // Takes ownership before the checks, because a failing ASSERT returns from the test at once
    // and would otherwise leak the type.
    MediaTypeRecord mt(raw);
    for (size_t b = sizeof(AUDIO_STREAM_CONFIG_CAPS); b < sizeof(caps); ++b) ASSERT_EQ(0xA5, caps[b]) << "byte " << b;

    EXPECT_EQ(MEDIATYPE_Audio, mt->majortype);
    EXPECT_EQ(MEDIASUBTYPE_PCM, mt->subtype);
    EXPECT_EQ(FORMAT_WaveFormatEx, mt->formattype);
    const WAVEFORMATEX wave = WaveOf(*mt);
    EXPECT_EQ(WAVE_FORMAT_PCM, wave.wFormatTag);
    EXPECT_EQ(expected[i].samplesPerSecond, wave.nSamplesPerSec) << i;
    EXPECT_EQ(expected[i].channels, wave.nChannels) << i;
    EXPECT_EQ(expected[i].bitsPerSample, wave.wBitsPerSample) << i;
    EXPECT_EQ(expected[i].BlockAlign(), wave.nBlockAlign) << i;
    // Bytes a second are frames a second times bytes a frame: 44100 * 4 = 176400 for 16-bit
    // stereo, 11025 * 1 = 11025 for 8-bit mono.
    EXPECT_EQ(expected[i].samplesPerSecond * expected[i].BlockAlign(), wave.nAvgBytesPerSec) << i;
    AUDIO_STREAM_CONFIG_CAPS filled;
    std::memcpy(&filled, caps, sizeof(filled));
    EXPECT_EQ(expected[i].samplesPerSecond, filled.MaximumSampleFrequency) << i;
    EXPECT_EQ(expected[i].channels, filled.MaximumChannels) << i;
  }
  BYTE caps[STREAM_CONFIG_CAPS_BYTES];
  // Starts as a non-null dummy, so the null check after the call proves that the pin cleared it.
  // An index equal to the count is merely past the end (S_FALSE); a negative one is an error.
  AM_MEDIA_TYPE* past = reinterpret_cast<AM_MEDIA_TYPE*>(1);
  EXPECT_EQ(S_FALSE, config->GetStreamCaps(count, &past, caps));
  EXPECT_EQ(nullptr, past);
  EXPECT_EQ(E_INVALIDARG, config->GetStreamCaps(-1, &past, caps));
}

TEST_F(AudioCaptureTest, IsACaptureCategoryPinUnderStreamControl) {
  GUID category{};
  DWORD returned = 0;
  auto properties = Query<IKsPropertySet>(pin.Get(), IID_IKsPropertySet);
  ASSERT_TRUE(properties);
  ASSERT_EQ(S_OK, properties->Get(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, nullptr, 0, &category, sizeof(category),
                                  &returned));
  EXPECT_EQ(PIN_CATEGORY_CAPTURE, category);
  EXPECT_TRUE(Query<IAMStreamControl>(pin.Get(), IID_IAMStreamControl));
  PIN_DIRECTION direction{};
  ASSERT_EQ(S_OK, pin->QueryDirection(&direction));
  EXPECT_EQ(PINDIR_OUTPUT, direction);
}

TEST_F(AudioCaptureTest, SetFormatBeforeConnectionChoosesTheConnectionsFormat) {
  MediaTypeRecord defaultFormat;
  {
    AM_MEDIA_TYPE* raw = nullptr;
    ASSERT_EQ(S_OK, config->GetFormat(&raw));
    defaultFormat.reset(raw);
  }
  EXPECT_EQ(22050u, WaveOf(*defaultFormat).nSamplesPerSec);

  // Index 2 is 44100 Hz, 16-bit stereo, which differs from the 22050 Hz default, so the connection
  // can only match it if the choice was used.
  MediaTypeRecord chosen = CapabilityType(config.Get(), 2);
  ASSERT_EQ(S_OK, config->SetFormat(chosen.get()));
  ASSERT_EQ(S_OK, pin->Connect(recorder->Input(), nullptr));
  AM_MEDIA_TYPE connection{};
  ASSERT_EQ(S_OK, pin->ConnectionMediaType(&connection));
  EXPECT_TRUE(IsSameMediaType(connection, *chosen));
  // The structure itself is on the stack, so only its format block is freed here; GetFormat below
  // allocates the structure too, hence DeleteMediaType.
  FreeMediaType(connection);

  AM_MEDIA_TYPE* current = nullptr;
  ASSERT_EQ(S_OK, config->GetFormat(&current));
  EXPECT_EQ(44100u, WaveOf(*current).nSamplesPerSec);
  DeleteMediaType(current);
  MediaTypeRecord other = CapabilityType(config.Get(), 1);
  EXPECT_EQ(VFW_E_ALREADY_CONNECTED, config->SetFormat(other.get()));
  EXPECT_EQ(S_OK, config->SetFormat(chosen.get())) << "the connection's own format";
}

TEST_F(AudioCaptureTest, SetFormatRefusesWhatItCannotSend) {
  // The GSM 6.10 type an application may offer.
  const BYTE gsm[20] = {0x31, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x59, 0x06, 0, 0, 65, 0, 0, 0, 2, 0, 0x40, 0x01};
  AM_MEDIA_TYPE gsmType{};
  gsmType.majortype = MEDIATYPE_Audio;
  gsmType.formattype = FORMAT_WaveFormatEx;
  gsmType.cbFormat = sizeof(gsm);
  // The cast only fits the non-const field. The block is a local array, so gsmType must not be
  // passed to FreeMediaType.
  gsmType.pbFormat = const_cast<BYTE*>(gsm);
  EXPECT_EQ(VFW_E_INVALIDMEDIATYPE, config->SetFormat(&gsmType));

  MediaTypeRecord pcm = CapabilityType(config.Get(), 0);
  WAVEFORMATEX wave = WaveOf(*pcm);
  wave.nSamplesPerSec = 48000;  // no capability
  std::memcpy(pcm->pbFormat, &wave, sizeof(wave));
  EXPECT_EQ(VFW_E_INVALIDMEDIATYPE, config->SetFormat(pcm.get()));
  pcm->cbFormat = sizeof(WAVEFORMATEX) - 1;  // short block
  EXPECT_EQ(VFW_E_INVALIDMEDIATYPE, config->SetFormat(pcm.get()));
  pcm->cbFormat = sizeof(WAVEFORMATEX);
  EXPECT_EQ(S_OK, config->SetFormat(nullptr)) << "drops the choice";
}

// Buffers join without gap or overlap: each stop is the next start, both exact from the sample
// positions, and the bytes of all of them are the tone from sample 0 on.
class AudioCaptureStreaming : public AudioCaptureTest, public ::testing::WithParamInterface<PcmFormat> {};

TEST_P(AudioCaptureStreaming, BuffersAreStampedContiguouslyFromTheirSampleCount) {
  const PcmFormat format = GetParam();
  Choose(format);
  ConnectAndRun();
  const int slots = 45;  // 2.25 s, over two pitch steps
  RunSlots(slots);

  const std::vector<AudioBuffer> buffers = recorder->Buffers();
  ASSERT_EQ(static_cast<size_t>(slots), buffers.size());
  std::vector<BYTE> joined;
  LONGLONG nextFrame = 0;
  for (const AudioBuffer& buffer : buffers) {
    ASSERT_EQ(nextFrame, buffer.firstFrame);
    // Times are worked out from the running frame position, not by adding up durations, so
    // rounding does not build up from buffer to buffer.
    EXPECT_EQ(buffer.firstFrame * UNITS_PER_SECOND / format.samplesPerSecond, buffer.start);
    EXPECT_EQ(buffer.endFrame * UNITS_PER_SECOND / format.samplesPerSecond, buffer.stop);
    EXPECT_EQ(static_cast<size_t>(buffer.endFrame - buffer.firstFrame) * format.BlockAlign(), buffer.bytes.size());
    // A slot need not be a whole number of frames: 50 ms at 11025 Hz is 551.25. A buffer of 551
    // frames lasts 499773 units, 227 short of 500000, which is within the one-frame tolerance of
    // 907.
    EXPECT_NEAR(kAudioBufferDuration, buffer.stop - buffer.start, UNITS_PER_SECOND / format.samplesPerSecond);
    joined.insert(joined.end(), buffer.bytes.begin(), buffer.bytes.end());
    nextFrame = buffer.endFrame;
  }
  for (size_t i = 1; i < buffers.size(); ++i) EXPECT_EQ(buffers[i - 1].stop, buffers[i].start) << i;
  // The expected tone is written in one call from frame 0, so a jump in phase where two buffers
  // meet would show as a difference.
  std::vector<BYTE> tone(joined.size());
  WriteTone(format, 0, tone);
  EXPECT_EQ(tone, joined);
}

INSTANTIATE_TEST_SUITE_P(Formats, AudioCaptureStreaming, ::testing::ValuesIn(PcmCapabilities()),
                         [](const auto& info) { return FormatName(info.param); });

// The stream waits for the clock, and a slot it missed shows as a gap in samples and in time
// alike, so a recording's length stays true to the clock.
TEST_F(AudioCaptureTest, IsPacedByTheClockAndSkipsMissedSlotsAsAGap) {
  ConnectAndRun();
  RunSlots(3);
  // The recorder has the third buffer before the streaming thread asks the clock for its next
  // wake-up, so NextDue is read only once that request is pending.
  ASSERT_TRUE(clock->WaitForPendingAdvise());
  EXPECT_EQ(3 * kAudioBufferDuration, clock->NextDue()) << "waits for the next slot";
  EXPECT_EQ(3u, recorder->Buffers().size());

  // Jumps from 100 ms to 1 s. Slots 3 to 19 are passed over and the fourth buffer is slot 20,
  // starting at frame 22050 of the 22050 Hz default.
  clock->SetTime(UNITS_PER_SECOND);
  ASSERT_TRUE(recorder->WaitForCount(4));
  const AudioBuffer late = recorder->Buffers()[3];
  EXPECT_EQ(UNITS_PER_SECOND, late.start);
  EXPECT_EQ(22050, late.firstFrame);
}

TEST_F(AudioCaptureTest, StreamsTheDefaultsWhetherOrNotLoadWasCalled) {
  for (bool load : {true, false}) {
    ComPtr<IBaseFilter> fresh;
    ASSERT_EQ(S_OK, CreateAudioCapture(IID_IBaseFilter, fresh.PutVoid()));
    auto persist = Query<IPersistPropertyBag>(fresh.Get(), IID_IPersistPropertyBag);
    ASSERT_TRUE(persist);
    if (load) {
      EXPECT_EQ(S_OK, persist->Load(nullptr, nullptr));
    }
    ComPtr<IPin> capture;
    ASSERT_EQ(S_OK, fresh->FindPin(u"Capture", capture.Put()));
    ComPtr<AudioRecorder> sink = MakeFilter<AudioRecorder>();
    ASSERT_EQ(S_OK, capture->Connect(sink->Input(), nullptr));
    AM_MEDIA_TYPE connection{};
    ASSERT_EQ(S_OK, capture->ConnectionMediaType(&connection));
    EXPECT_EQ((PcmFormat{22050, 2, 8}), MatchPcmFormat(connection)) << "load " << load;
    FreeMediaType(connection);
    ComPtr<FakeClock> ownClock = com::MakeComObject<FakeClock>();
    fresh->SetSyncSource(ownClock.Get());
    // The receiver runs first, so that it is ready when the source sends its first buffer.
    ASSERT_EQ(S_OK, sink->Run(0));
    ASSERT_EQ(S_OK, fresh->Run(0));
    // The clock is never moved here: the first slot is due at stream time 0, so one buffer arrives
    // without it.
    EXPECT_TRUE(sink->WaitForCount(1)) << "load " << load;
    fresh->Stop();
    sink->Stop();
    // Both ends are disconnected, since connected pins hold references to each other that would
    // outlive the ComPtrs.
    capture->Disconnect();
    sink->Input()->Disconnect();
  }
}

TEST(AudioCaptureFactory, AnswersItsInterfaces) {
  ComPtr<IUnknown> filter;
  ASSERT_EQ(S_OK, CreateAudioCapture(IID_IUnknown, filter.PutVoid()));
  EXPECT_TRUE(Query<IBaseFilter>(filter.Get(), IID_IBaseFilter));
  EXPECT_TRUE(Query<IPersistPropertyBag>(filter.Get(), IID_IPersistPropertyBag));
  CLSID clsid{};
  ASSERT_EQ(S_OK, Query<IBaseFilter>(filter.Get(), IID_IBaseFilter)->GetClassID(&clsid));
  EXPECT_EQ(CLSID_AudioRecord, clsid);
  // A non-null dummy again, to show that a refused interface also clears the caller's pointer.
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(E_NOINTERFACE, CreateAudioCapture(IID_IAMStreamConfig, &none)) << "only its pin has formats";
  EXPECT_EQ(nullptr, none);
  EXPECT_EQ(E_POINTER, CreateAudioCapture(IID_IUnknown, nullptr));
}

}  // namespace
}  // namespace ombrix::media::audio::testing
