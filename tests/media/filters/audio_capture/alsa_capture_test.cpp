// The audio capture pin through the real ALSA library. ALSA reads its configuration from a file
// of the test's (ALSA_CONFIG_PATH: the system's configuration, then the test's PCMs), whose PCMs
// stand in for a microphone:
//   ombrixtest  a file PCM that captures the raw PCM file the test wrote ("infile")
//   ombrixmono  a null PCM that captures one channel only (silence), so it refuses stereo
// and OMBRIX_AUDIO picks one of them, or the default device, or the tone.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "media/filters/audio_capture/tone_signal.h"
#include "platform/kernel/debug_output.h"
#include "platform/win/wstring.h"
#include "tests/media/filters/audio_capture/capture_rig.h"
#include "tests/media/filters/audio_capture/pcm_reading.h"
#include "tests/support/temp_folder.h"

namespace ombrix::media::audio::testing {
namespace {

using kernel::test::EnvGuard;

constexpr const char* kSystemAlsaConfig = "/usr/share/alsa/alsa.conf";

// Bytes that look like nothing the tone or silence would give, and repeat nowhere nearby.
std::vector<BYTE> RecordingBytes(size_t count) {
  std::vector<BYTE> bytes(count);
  std::uint32_t state = 12345;
  for (BYTE& byte : bytes) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<BYTE>(state >> 16);
  }
  return bytes;
}

// Captures what `in` holds; writes what it captures (nothing, here) to `out`, which it makes as
// the device is set up.
std::string FilePcm(const std::string& name, const std::filesystem::path& in, const std::filesystem::path& out) {
  return "pcm." + name + " {\n  type file\n  slave.pcm { type null }\n  file \"" + out.string() +
         "\"\n  infile \"" + in.string() + "\"\n  format \"raw\"\n}\n";
}

constexpr const char* kMonoOnlyPcm =
    "pcm.ombrixmono {\n  type multi\n  slaves.a.pcm { type null }\n  slaves.a.channels 1\n"
    "  bindings.0.slave a\n  bindings.0.channel 0\n}\n";

class AlsaCapture : public CaptureRig {
 protected:
  // Stopped before the folder and the capture of debug lines go.
  ~AlsaCapture() override { filter->Stop(); }

  enum class SystemConfig { Included, LeftOut };
  // The PCMs above, and `extra` after them. A file name of its own each time, since ALSA rereads
  // its configuration when the path changes.
  void WriteAlsaConfig(const std::string& extra = {}, SystemConfig system = SystemConfig::Included) {
    ASSERT_FALSE(folder.path().empty());
    std::string config;
    if (system == SystemConfig::Included) {
      ASSERT_TRUE(std::filesystem::exists(kSystemAlsaConfig)) << "libasound2-data is missing";
      config = std::string("<") + kSystemAlsaConfig + ">\n";
    }
    config += FilePcm("ombrixtest", folder / "recording.raw", "/dev/null") + kMonoOnlyPcm + extra;
    const std::string name = "asoundrc-" + std::to_string(++configsWritten);
    folder.Put(name, config);
    alsaConfig.emplace("ALSA_CONFIG_PATH", (folder / name).c_str());
  }
  // A recording longer than any test reads, in `format`.
  void WriteRecording(const PcmFormat& format) {
    recording = RecordingBytes(static_cast<size_t>(format.samplesPerSecond) * 4 * format.BlockAlign());
    folder.Put("recording.raw", std::string(recording.begin(), recording.end()));
  }
  std::vector<BYTE> Joined() const {
    std::vector<BYTE> joined;
    for (const AudioBuffer& buffer : recorder->Buffers()) joined.insert(joined.end(), buffer.bytes.begin(), buffer.bytes.end());
    return joined;
  }
  std::vector<BYTE> RecordingStart(size_t bytes) const {
    return {recording.begin(), recording.begin() + static_cast<std::ptrdiff_t>(std::min(bytes, recording.size()))};
  }
  static std::vector<BYTE> ToneStart(const PcmFormat& format, size_t bytes) {
    std::vector<BYTE> tone(bytes);
    WriteTone(format, 0, tone);
    return tone;
  }

  kernel::testing::DebugOutputCapture debug;
  test_support::TempFolder folder;
  std::optional<EnvGuard> alsaConfig;
  int configsWritten = 0;
  std::vector<BYTE> recording;
};

class AlsaCaptureFormats : public AlsaCapture, public ::testing::WithParamInterface<PcmFormat> {};

// The device's frames in order, none lost or repeated, each buffer starting where the last ended.
TEST_P(AlsaCaptureFormats, DeliversTheDevicesSamplesInOrderWithContiguousTimes) {
  const PcmFormat format = GetParam();
  WriteAlsaConfig();
  WriteRecording(format);
  EnvGuard device("OMBRIX_AUDIO", "ombrixtest");
  Choose(format);
  ConnectAndRun();
  const int slots = 45;
  RunSlots(slots);

  const std::vector<AudioBuffer> buffers = recorder->Buffers();
  ASSERT_EQ(static_cast<size_t>(slots), buffers.size());
  LONGLONG nextFrame = 0;
  for (size_t i = 0; i < buffers.size(); ++i) {
    const AudioBuffer& buffer = buffers[i];
    ASSERT_EQ(nextFrame, buffer.firstFrame) << i;
    EXPECT_EQ(StreamTimeOf(buffer.firstFrame, format.samplesPerSecond), buffer.start) << i;
    EXPECT_EQ(StreamTimeOf(buffer.endFrame, format.samplesPerSecond), buffer.stop) << i;
    EXPECT_EQ(static_cast<size_t>(buffer.endFrame - buffer.firstFrame) * format.BlockAlign(), buffer.bytes.size()) << i;
    if (i > 0) {
      EXPECT_FALSE(buffer.discontinuity) << i;
    }
    nextFrame = buffer.endFrame;
  }
  const std::vector<BYTE> joined = Joined();
  EXPECT_EQ(RecordingStart(joined.size()), joined);
  EXPECT_TRUE(debug.Lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Formats, AlsaCaptureFormats, ::testing::ValuesIn(PcmCapabilities()),
                         [](const auto& info) { return FormatName(info.param); });

struct Fallback {
  const char* name;
  const char* device;
  const char* reason;  // part of the debug line
};
void PrintTo(const Fallback& fallback, std::ostream* os) { *os << fallback.name; }

class AlsaFallback : public AlsaCapture, public ::testing::WithParamInterface<Fallback> {};

// A device that cannot capture the stream's format leaves the recording as it was without ALSA.
TEST_P(AlsaFallback, RecordsTheToneAfterOneDebugLineNamingTheDeviceAndWhy) {
  WriteAlsaConfig();
  EnvGuard device("OMBRIX_AUDIO", GetParam().device);
  ConnectAndRun();
  RunSlots(3);

  const PcmFormat format = PcmCapabilities().front();
  const std::vector<BYTE> joined = Joined();
  EXPECT_EQ(ToneStart(format, joined.size()), joined);
  const std::vector<std::u16string> lines = debug.Lines();
  ASSERT_EQ(1u, lines.size());
  const std::string line = WideToUtf8(lines[0]);
  for (const std::string& part : {std::string("\"") + GetParam().device + "\"", std::string(GetParam().reason),
                                 std::string("using the tone")})
    EXPECT_NE(std::string::npos, line.find(part)) << part << " in " << line;
}

INSTANTIATE_TEST_SUITE_P(Devices, AlsaFallback,
                         ::testing::Values(Fallback{"Missing", "ombrixnosuch", "Unknown PCM ombrixnosuch"},
                                           Fallback{"RefusesStereo", "ombrixmono", "refuses the channel count"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The format chosen through IAMStreamConfig is the one ALSA is asked for: the device that
// refuses stereo captures the mono format, its silence and not the tone.
TEST_F(AlsaCapture, CapturesInTheFormatTheGraphChose) {
  WriteAlsaConfig();
  EnvGuard device("OMBRIX_AUDIO", "ombrixmono");
  const PcmFormat mono{11025, 1, 8};
  Choose(mono);
  ConnectAndRun();
  RunSlots(3);

  const std::vector<BYTE> joined = Joined();
  ASSERT_FALSE(joined.empty());
  EXPECT_EQ(std::vector<BYTE>(joined.size(), 128), joined) << "8-bit silence";
  EXPECT_EQ(static_cast<size_t>(recorder->Buffers().back().endFrame), joined.size()) << "one byte a frame";
  EXPECT_TRUE(debug.Lines().empty());
}

struct Choice {
  const char* name;
  const char* audio;  // OMBRIX_AUDIO
  bool capturesDefaultDevice;
};
void PrintTo(const Choice& choice, std::ostream* os) { *os << choice.name; }

class AlsaChoice : public AlsaCapture, public ::testing::WithParamInterface<Choice> {};

// "alsa" is ALSA's default device; "tone" never opens one, not even a device called "tone".
TEST_P(AlsaChoice, AlsaCapturesTheDefaultDeviceAndToneLeavesAlsaAlone) {
  // Without the system's configuration, which would let the machine's own default device (a sound
  // server's, or one in ~/.asoundrc) stand in for the test's.
  const std::filesystem::path opened = folder / "opened.raw";
  WriteAlsaConfig(FilePcm("!default", folder / "recording.raw", opened) +
                      FilePcm("tone", folder / "recording.raw", opened),
                  SystemConfig::LeftOut);
  const PcmFormat format = PcmCapabilities().front();
  WriteRecording(format);
  EnvGuard choice("OMBRIX_AUDIO", GetParam().audio);
  ConnectAndRun();
  RunSlots(3);

  const std::vector<BYTE> joined = Joined();
  if (GetParam().capturesDefaultDevice) {
    EXPECT_EQ(RecordingStart(joined.size()), joined);
    EXPECT_TRUE(std::filesystem::exists(opened));
  } else {
    EXPECT_EQ(ToneStart(format, joined.size()), joined);
    EXPECT_FALSE(std::filesystem::exists(opened));
  }
  EXPECT_TRUE(debug.Lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Settings, AlsaChoice,
                         ::testing::Values(Choice{"Alsa", "alsa", true}, Choice{"Unset", nullptr, true},
                                           Choice{"Tone", "tone", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ombrix::media::audio::testing
