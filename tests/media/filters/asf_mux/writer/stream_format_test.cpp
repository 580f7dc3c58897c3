// Which connection types the multiplexer takes, and what it reads from them.
#include "media/filters/asf_mux/writer/stream_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace ombrix::media::asf {
namespace {

// A media type with its format block held by the test.
struct OfferedType {
  AM_MEDIA_TYPE mt{};
  std::vector<BYTE> format;
  // Sets the pointer and size anew on each call, since resizing or moving the vector can change
  // where the bytes are. The result stays valid until format changes or this object goes; the
  // vector owns the block, so FreeMediaType must not be used on it.
  const AM_MEDIA_TYPE& Get() {
    mt.pbFormat = format.empty() ? nullptr : format.data();
    mt.cbFormat = static_cast<ULONG>(format.size());
    return mt;
  }
};

// A type that is accepted as it stands. The refusal cases start from it and spoil one property, so
// a refusal can be traced to that property.
OfferedType Wmv2Type() {
  VIDEOINFOHEADER info{};
  info.AvgTimePerFrame = 666666;
  info.dwBitRate = 400'000;
  info.bmiHeader = {40, 176, 144, 1, 24, kWmv2FourCC, 0, 0, 0, 0, 0};
  OfferedType t;
  t.mt.majortype = MEDIATYPE_Video;
  t.mt.subtype = MEDIASUBTYPE_WMV2;
  t.mt.formattype = FORMAT_VideoInfo;
  const BYTE extradata[] = {0x7B, 0xD0, 0xB4, 0x80};
  // The extradata sits directly behind the VIDEOINFOHEADER. biSize stays 40, so the four extra
  // bytes show only in the size of the whole block.
  t.format.resize(sizeof info + sizeof extradata);
  std::memcpy(t.format.data(), &info, sizeof info);
  std::memcpy(t.format.data() + sizeof info, extradata, sizeof extradata);
  return t;
}

OfferedType PcmType() {
  // The derived fields agree with each other: 2 channels of 8 bits make a block of 2 bytes, and
  // 22050 blocks a second make 44100 bytes.
  const WAVEFORMATEX wave{WAVE_FORMAT_PCM, 2, 22050, 44100, 2, 8, 0};
  OfferedType t;
  t.mt.majortype = MEDIATYPE_Audio;
  t.mt.subtype = MEDIASUBTYPE_PCM;
  t.mt.formattype = FORMAT_WaveFormatEx;
  t.format.resize(sizeof wave);
  std::memcpy(t.format.data(), &wave, sizeof wave);
  return t;
}

// These two point into the format block, so the block must be large enough for the structure, and
// the pointer is lost when format is resized.
VIDEOINFOHEADER* Info(OfferedType& t) { return reinterpret_cast<VIDEOINFOHEADER*>(t.format.data()); }
WAVEFORMATEX* Wave(OfferedType& t) { return reinterpret_cast<WAVEFORMATEX*>(t.format.data()); }

TEST(AsfStreamFormat, Wmv2VideoKeepsSizeRateAndExtradata) {
  OfferedType t = Wmv2Type();
  Info(t)->bmiHeader.biHeight = -144;  // top-down is the same picture size
  std::optional<StreamDescription> stream = StreamFromMediaType(t.Get());
  // Must stop the test here, because the next line dereferences the optional.
  ASSERT_TRUE(stream);
  const VideoStream& video = std::get<VideoStream>(*stream);
  EXPECT_EQ(video.width, 176u);
  EXPECT_EQ(video.height, 144u);
  EXPECT_EQ(video.fourcc, kWmv2FourCC);
  EXPECT_EQ(video.extradata, (std::vector<std::uint8_t>{0x7B, 0xD0, 0xB4, 0x80}));
  EXPECT_EQ(video.frameInterval, 666666);
  EXPECT_EQ(video.bitRate, 400'000u);
}

TEST(AsfStreamFormat, PcmAudioKeepsItsWaveFormat) {
  OfferedType t = PcmType();
  std::optional<StreamDescription> stream = StreamFromMediaType(t.Get());
  ASSERT_TRUE(stream);
  const WAVEFORMATEX& f = std::get<AudioStream>(*stream).format;
  EXPECT_EQ(f.nSamplesPerSec, 22050u);
  EXPECT_EQ(f.nChannels, 2);
  EXPECT_EQ(f.wBitsPerSample, 8);
  EXPECT_EQ(f.nBlockAlign, 2);
}

// Holds a function and not a finished type, so each case is built fresh when it runs; what names
// it in the failure message.
struct Refused {
  const char* what;
  std::function<OfferedType()> type;
};

const Refused kRefused[] = {
    {"raw YUY2 video", [] {
       OfferedType t = Wmv2Type();
       t.mt.subtype = MEDIASUBTYPE_YUY2;
       Info(t)->bmiHeader.biCompression = 0x32595559;
       return t;
     }},
    {"WMV2 subtype over another FourCC", [] {
       // The subtype still says WMV2, so looking at the subtype alone would let this through.
       OfferedType t = Wmv2Type();
       Info(t)->bmiHeader.biCompression = 0x32595559;
       return t;
     }},
    {"video block shorter than VIDEOINFOHEADER", [] {
       OfferedType t = Wmv2Type();
       // One byte short is enough: reading the full structure would run past the block.
       t.format.resize(sizeof(VIDEOINFOHEADER) - 1);
       return t;
     }},
    {"video without a format block", [] {
       OfferedType t = Wmv2Type();
       // Get turns the empty vector into a null pointer with size 0.
       t.format.clear();
       return t;
     }},
    {"video of width 0", [] {
       OfferedType t = Wmv2Type();
       Info(t)->bmiHeader.biWidth = 0;
       return t;
     }},
    {"video with a wave format", [] {
       OfferedType t = Wmv2Type();
       // The block itself is still a good VIDEOINFOHEADER; formattype alone says how it is to be
       // read.
       t.mt.formattype = FORMAT_WaveFormatEx;
       return t;
     }},
    {"GSM audio", [] {
       OfferedType t = PcmType();
       // The subtype stays PCM, so the refusal has to come from the tag inside the wave format.
       Wave(t)->wFormatTag = WAVE_FORMAT_GSM610;
       return t;
     }},
    {"PCM with no block alignment", [] {
       OfferedType t = PcmType();
       Wave(t)->nBlockAlign = 0;
       return t;
     }},
    {"audio block shorter than WAVEFORMATEX", [] {
       OfferedType t = PcmType();
       // WAVEFORMATEX has 18 bytes. 16 is the older PCM layout without cbSize, and that is refused
       // as well.
       t.format.resize(16);
       return t;
     }},
    {"a byte stream", [] {
       OfferedType t = PcmType();
       t.mt.majortype = MEDIATYPE_Stream;
       return t;
     }},
};

TEST(AsfStreamFormat, RefusesEverythingElse) {
  for (const Refused& r : kRefused) {
    // The type needs a named variable, because Get returns a reference into it that points at its
    // own bytes.
    OfferedType t = r.type();
    EXPECT_FALSE(StreamFromMediaType(t.Get())) << r.what;
  }
}

}  // namespace
}  // namespace ombrix::media::asf
