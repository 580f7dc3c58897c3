// OMBRIX_AUDIO as the platform reads it for the audio capture filter.
#include <gtest/gtest.h>

#include "platform/kernel/settings.h"

namespace ombrix::settings {
namespace {

TEST(AudioSetting, IsTheToneOrAnAlsaDeviceWithTheDefaultDeviceByDefault) {
  using Source = AudioInput::Source;
  struct Case {
    const char* raw;
    AudioInput value;
    bool warns;
  };
  // Unset and empty both mean the default device, and the two keywords count only when they match
  // exactly. The last four rows hold a space, tab or newline: "tone " is therefore neither the
  // tone nor a device name, and falls back to the default device with a warning.
  const Case cases[] = {
      {nullptr, {Source::Alsa, "default"}, false},
      {"", {Source::Alsa, "default"}, false},
      {"alsa", {Source::Alsa, "default"}, false},
      {"tone", {Source::Tone, ""}, false},
      {"hw:1,0", {Source::Alsa, "hw:1,0"}, false},
      {"plughw:CARD=Headset,DEV=0", {Source::Alsa, "plughw:CARD=Headset,DEV=0"}, false},
      {"ombrixtest", {Source::Alsa, "ombrixtest"}, false},
      {"tone ", {Source::Alsa, "default"}, true},
      {"hw:1, 0", {Source::Alsa, "default"}, true},
      {"alsa\n", {Source::Alsa, "default"}, true},
      {"hw:1\t", {Source::Alsa, "default"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw ? c.raw : "(unset)");
    const Setting<AudioInput> setting = ReadAudio(c.raw);
    EXPECT_EQ(setting.value.source, c.value.source);
    EXPECT_EQ(setting.value.alsaDevice, c.value.alsaDevice);
    EXPECT_EQ(!setting.warning.empty(), c.warns);
  }
  // The warning quotes the rejected value unchanged, inner space included, and names the fallback
  // as the user would type it.
  EXPECT_EQ(ReadAudio("hw:1, 0").warning,
            "ombrix: OMBRIX_AUDIO=hw:1, 0 is not alsa, tone or an ALSA device name; using alsa");
}

}  // namespace
}  // namespace ombrix::settings
