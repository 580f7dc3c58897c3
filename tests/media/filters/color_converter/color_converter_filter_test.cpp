// The colour converter filter between a test source and a recording sink in a real graph: what
// it connects to, what its output carries, and that a bad frame costs only that frame.
#include "media/filters/color_converter/color_converter_filter.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <string>

#include "media/filters/color_converter/video_format/video_format.h"
#include "tests/media/filters/buffering/doubles/graph_fixture.h"
#include "tests/media/filters/buffering/doubles/push_source.h"
#include "tests/media/filters/buffering/doubles/recording_sink.h"
#include "tests/media/filters/buffering/doubles/test_media_types.h"
#include "tests/media/filters/color_converter/pictures/test_pictures.h"

namespace ombrix::media {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::Rgb;

// Even in both directions, as I420 needs, and 64 * 3 = 192 bytes to an RGB24 row, a multiple of
// four, so rows carry no padding and a picture is exactly 9216 bytes.
constexpr int kWidth = 64;
constexpr int kHeight = 48;
// In units of 100 ns: 33.3333 ms, about 30 frames a second.
constexpr REFERENCE_TIME kFrame = 333333;

// Top half red, bottom half blue, so that both colour and row order show.
Bytes RedOverBlueYuy2() {
  // Packed rows let the halves simply be joined: 64 * 24 * 2 = 3072 bytes each, 6144 together.
  Bytes top = testing::SolidYuy2(kWidth, kHeight / 2, {81, 90, 240});
  const Bytes bottom = testing::SolidYuy2(kWidth, kHeight / 2, {41, 240, 110});
  top.insert(top.end(), bottom.begin(), bottom.end());
  return top;
}

MediaType TypeOf(PixelFormat pixels, bool bottomUp = false) {
  MediaType type;
  EXPECT_EQ(MakeVideoMediaType({pixels, kWidth, kHeight}, kFrame, &type), S_OK);
  // A positive biHeight means that the last row comes first in memory. The change is made in the
  // type's own format block.
  if (bottomUp) reinterpret_cast<VIDEOINFOHEADER*>(type.Get().pbFormat)->bmiHeader.biHeight = kHeight;
  return type;
}

MediaType MjpgType() {
  MediaType type = testing::VideoType(MEDIASUBTYPE_YUY2, kWidth, kHeight, kFrame);
  AM_MEDIA_TYPE mt = type.Get();
  // Only the subtype changes; mt still points at the format block of `type`, so `type` must
  // outlive its use here.
  mt.subtype = MEDIASUBTYPE_MJPG;
  MediaType mjpg;
  mjpg.Set(mt);
  return mjpg;
}

// The colour of pixel (x, y) of a received picture, read back through an RGB24 conversion.
Rgb PixelOf(const testing::ReceivedSample& sample, const MediaType& type, int x, int y) {
  // The type must describe an uncompressed picture of kWidth x kHeight and the sample must hold
  // all of it. The type also gives the row order, so y counts from the top of the picture for
  // bottom-up samples too.
  const auto picture = VideoPictureOf(type.Get());
  const PictureFormat rgb{PixelFormat::Rgb24, kWidth, kHeight};
  auto converter = FrameConverter::Create(picture->format, rgb);
  Bytes out(PlaneLayoutOf(rgb)->bytes);
  const auto from = ReadView(*picture, sample.bytes);
  EXPECT_EQ(converter->Convert(*from, *ViewOf(std::span(out), *PlaneLayoutOf(rgb))), ConvertStatus::Ok);
  return testing::RgbAt(out, kWidth, x, y);
}

class ColorConverterFilterTest : public testing::FilterGraphTest {
 protected:
  // Adds the three filters to the graph but joins none, so tests can check a failing connection.
  // ConnectInput has to come before ConnectOutput, since the converter has no output type to offer
  // until its input is connected.
  void Build(const MediaType& sourceType) {
    source = MakeFilter<testing::PushSource>(sourceType);
    converter = MakeFilter<ColorConverterFilter>();
    sink = MakeFilter<testing::RecordingSink>();
    Add(source.Get(), u"Source");
    Add(converter.Get(), u"Color Converter");
    Add(sink.Get(), u"Sink");
  }
  HRESULT ConnectInput() { return graph->ConnectDirect(source->OutputPin(), PinOf(converter.Get(), u"In").Get(), nullptr); }
  // Without a type the two pins settle on one themselves; with a full one, only that type is
  // tried.
  HRESULT ConnectOutput(const AM_MEDIA_TYPE* mt = nullptr) {
    return graph->ConnectDirect(PinOf(converter.Get(), u"Out").Get(), sink->InputPin(), mt);
  }

  ComPtr<testing::PushSource> source;
  ComPtr<ColorConverterFilter> converter;
  ComPtr<testing::RecordingSink> sink;
};

TEST_F(ColorConverterFilterTest, OffersRgbFirstAndConvertsEachSampleKeepingItsTimes) {
  Build(testing::VideoType(MEDIASUBTYPE_YUY2, kWidth, kHeight, kFrame));
  ASSERT_EQ(ConnectInput(), S_OK);
  ASSERT_EQ(ConnectOutput(), S_OK);
  const MediaType connected = sink->ConnectionType();
  EXPECT_EQ(connected.Get().subtype, MEDIASUBTYPE_RGB24);
  // A negative biHeight is a top-down picture, so the first bytes received are the top row and
  // RgbAt can read them unconverted.
  EXPECT_EQ(connected.FormatAs<VIDEOINFOHEADER>()->bmiHeader.biHeight, -kHeight) << "offered top row first";
  EXPECT_EQ(connected.FormatAs<VIDEOINFOHEADER>()->AvgTimePerFrame, kFrame);

  ASSERT_EQ(control->Run(), S_OK);
  const Bytes picture = RedOverBlueYuy2();
  ASSERT_EQ(source->Push(picture, 0, kFrame), S_OK);
  ASSERT_EQ(source->Push(picture, kFrame, 2 * kFrame), S_OK);
  ASSERT_TRUE(sink->WaitForSamples(2));
  const auto samples = sink->Samples();
  EXPECT_EQ(samples[1].start, kFrame);
  EXPECT_EQ(samples[1].stop, 2 * kFrame);
  ASSERT_EQ(samples[0].bytes.size(), static_cast<std::size_t>(kWidth * kHeight * 3));
  // Row 5 lies in the red half and row 43 in the blue one, which starts at row 24, so swapped rows
  // or swapped red and blue both fail.
  const Rgb top = testing::RgbAt(samples[0].bytes, kWidth, 5, 5);
  const Rgb bottom = testing::RgbAt(samples[0].bytes, kWidth, 5, kHeight - 5);
  EXPECT_TRUE(top.r > 240 && top.g < 15 && top.b < 15) << top;
  EXPECT_TRUE(bottom.b > 240 && bottom.r < 15 && bottom.g < 15) << bottom;
}

struct OutputCase {
  const char* name;
  PixelFormat pixels;
  bool bottomUp;
};

void PrintTo(const OutputCase& c, std::ostream* out) { *out << c.name; }

// The leading :: is needed because plain testing means ombrix::media::testing here.
class ColorConverterOutputs : public ColorConverterFilterTest, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(ColorConverterOutputs, CarryThePictureInTheTypeDownstreamAskedFor) {
  Build(testing::VideoType(MEDIASUBTYPE_YUY2, kWidth, kHeight, kFrame));
  ASSERT_EQ(ConnectInput(), S_OK);
  const MediaType wanted = TypeOf(GetParam().pixels, GetParam().bottomUp);
  ASSERT_EQ(ConnectOutput(&wanted.Get()), S_OK);
  ASSERT_EQ(control->Run(), S_OK);
  ASSERT_EQ(source->Push(RedOverBlueYuy2(), 0, kFrame), S_OK);
  ASSERT_TRUE(sink->WaitForSamples(1));
  const auto sample = sink->Samples()[0];
  // The size follows the format: 4608 bytes for I420, 6144 for Yuy2 and 9216 for Rgb24.
  EXPECT_EQ(sample.bytes.size(), VideoPictureOf(wanted.Get())->layout->bytes);
  const Rgb top = PixelOf(sample, wanted, 10, 4);
  const Rgb bottom = PixelOf(sample, wanted, 10, kHeight - 4);
  EXPECT_GT(top.r, 240);
  EXPECT_LT(top.b, 15);
  EXPECT_GT(bottom.b, 240);
  EXPECT_LT(bottom.r, 15);
}

INSTANTIATE_TEST_SUITE_P(Types, ColorConverterOutputs,
                         ::testing::Values(OutputCase{"I420", PixelFormat::I420, false},
                                           OutputCase{"Yuy2", PixelFormat::Yuy2, false},
                                           OutputCase{"Rgb24BottomUp", PixelFormat::Rgb24, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ColorConverterFilterTest, RefusesWhatItCannotConvert) {
  Build(testing::PcmType());
  EXPECT_LT(ConnectInput(), 0) << "audio";

  // YUY2 stores pixels in pairs that share their chroma, so a width of 63 cannot be packed.
  MediaType oddWidth = testing::VideoType(MEDIASUBTYPE_YUY2, 63, kHeight, kFrame);
  EXPECT_LT(converter->CheckInputType(oddWidth.Get()), 0);
  const MediaType yuy2 = testing::VideoType(MEDIASUBTYPE_YUY2, kWidth, kHeight, kFrame);
  // This copy and shortFormat share yuy2's format block and differ from it in one field each, so
  // that field alone can be the reason for the refusal.
  AM_MEDIA_TYPE unknown = yuy2.Get();
  unknown.subtype = MEDIASUBTYPE_WMV2;
  EXPECT_LT(converter->CheckInputType(unknown), 0);
  AM_MEDIA_TYPE shortFormat = yuy2.Get();
  shortFormat.cbFormat = sizeof(VIDEOINFOHEADER) - 1;
  EXPECT_LT(converter->CheckInputType(shortFormat), 0);
}

TEST_F(ColorConverterFilterTest, OutputStaysAtTheInputSize) {
  Build(testing::VideoType(MEDIASUBTYPE_YUY2, kWidth, kHeight, kFrame));
  EXPECT_LT(ConnectOutput(), 0) << "nothing to offer before the input is connected";
  ASSERT_EQ(ConnectInput(), S_OK);
  MediaType bigger;
  ASSERT_EQ(MakeVideoMediaType({PixelFormat::Rgb24, kWidth * 2, kHeight * 2}, kFrame, &bigger), S_OK);
  EXPECT_LT(ConnectOutput(&bigger.Get()), 0);
  // The refused size must not leave the pins unusable: the same output still connects when the
  // type is left to the pins.
  EXPECT_EQ(ConnectOutput(), S_OK);
}

TEST_F(ColorConverterFilterTest, DropsAnUndecodableJpegAndConvertsTheNext) {
  Build(MjpgType());
  ASSERT_EQ(ConnectInput(), S_OK);
  ASSERT_EQ(ConnectOutput(), S_OK);
  ASSERT_EQ(control->Run(), S_OK);
  const Bytes jpeg = testing::JpegOf(testing::SolidRgb(kWidth, kHeight, {0, 0, 255}), kWidth, kHeight, TJSAMP_422);
  // As long as the real JPEG but without its start marker, so it cannot be decoded.
  ASSERT_EQ(source->Push(Bytes(jpeg.size(), 0x11), 0, kFrame), S_OK) << "a dropped frame is no failure";
  ASSERT_EQ(source->Push(jpeg, kFrame, 2 * kFrame), S_OK);
  ASSERT_TRUE(sink->WaitForSamples(1));
  const auto samples = sink->Samples();
  // Exactly one sample, starting at kFrame, shows that the first frame was left out rather than
  // sent on late or empty.
  ASSERT_EQ(samples.size(), 1u);
  EXPECT_EQ(samples[0].start, kFrame);
  EXPECT_GT(testing::RgbAt(samples[0].bytes, kWidth, 30, 30).b, 240);
}

}  // namespace
}  // namespace ombrix::media
