/*
 * Writes tones with WriteTone in each format that PcmCapabilities lists and reads the bytes back
 * as signed samples and zero crossings. The tests look at the pitch over time, at signals cut into
 * buffers of different lengths, and at the channels against each other. Each builds its own signal
 * from frame 0, so they share no state and can run in any order.
 */
#include "media/filters/audio_capture/tone_signal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/media/filters/audio_capture/pcm_reading.h"

namespace ombrix::media::audio::testing {
namespace {

class ToneSignalFormats : public ::testing::TestWithParam<PcmFormat> {};

// Upward zero crossings per second are the second's pitch, so a lost or repeated second shows.
TEST_P(ToneSignalFormats, PitchStepsEverySecond) {
  const PcmFormat format = GetParam();
  const int seconds = kTonePitchSteps + 1;  // through the wrap back to the first pitch
  std::vector<BYTE> signal(static_cast<size_t>(seconds) * format.samplesPerSecond * format.BlockAlign());
  WriteTone(format, 0, signal);

  const std::vector<int> crossings = UpwardCrossingsPerSecond(format, signal);
  ASSERT_EQ(static_cast<size_t>(seconds), crossings.size());
  // A crossing close to the edge of a second can be counted on either side of it, hence the
  // tolerance of 1.
  for (int second = 0; second < seconds; ++second)
    EXPECT_NEAR(TonePitchAt(second), crossings[second], 1) << "second " << second;
  EXPECT_EQ(TonePitchAt(0), TonePitchAt(kTonePitchSteps));
  // Neighbouring seconds need different pitches, or the loop above could not tell a repeated
  // second from the right one.
  EXPECT_NE(TonePitchAt(0), TonePitchAt(1));
}

// Buffers split anywhere join into the same samples as one long run.
TEST_P(ToneSignalFormats, IsContinuousAcrossBuffersSplitAnywhere) {
  const PcmFormat format = GetParam();
  // Two whole seconds and a part, so the run passes two pitch changes. At 22050 Hz this is 44877
  // frames; pieces of 551 make 81 full calls and a last one of 246.
  const LONGLONG total = 2 * format.samplesPerSecond + 777;
  std::vector<BYTE> whole(static_cast<size_t>(total) * format.BlockAlign());
  WriteTone(format, 0, whole);

  for (LONGLONG pieceFrames : std::initializer_list<LONGLONG>{1, 551, 1103, format.samplesPerSecond - 1}) {
    std::vector<BYTE> joined(whole.size());
    for (LONGLONG first = 0; first < total; first += pieceFrames) {
      const LONGLONG frames = std::min(pieceFrames, total - first);
      WriteTone(format, first,
                std::span(joined).subspan(static_cast<size_t>(first) * format.BlockAlign(),
                                          static_cast<size_t>(frames) * format.BlockAlign()));
    }
    EXPECT_EQ(whole, joined) << "pieces of " << pieceFrames << " frames";
  }
}

TEST_P(ToneSignalFormats, EveryChannelCarriesTheSameAudibleTone) {
  const PcmFormat format = GetParam();
  std::vector<BYTE> signal(static_cast<size_t>(format.samplesPerSecond) * format.BlockAlign());
  WriteTone(format, 0, signal);
  const std::vector<int> left = ChannelSamples(format, signal, 0);
  for (WORD channel = 1; channel < format.channels; ++channel) EXPECT_EQ(left, ChannelSamples(format, signal, channel));
  const auto [low, high] = std::minmax_element(left.begin(), left.end());
  // 8-bit samples are read back with 128 subtracted, so they reach from -128 to 127. A third of
  // full scale is 42 there and 10922 for 16 bits, which silence or a very faint tone would miss.
  const int fullScale = format.bitsPerSample == 8 ? 128 : 32768;
  EXPECT_LT(*low, -fullScale / 3);
  EXPECT_GT(*high, fullScale / 3);
}

INSTANTIATE_TEST_SUITE_P(Formats, ToneSignalFormats, ::testing::ValuesIn(PcmCapabilities()),
                         [](const auto& info) { return FormatName(info.param); });

}  // namespace
}  // namespace ombrix::media::audio::testing
