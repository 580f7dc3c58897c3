// The libyuv back end against the libswscale one on the same pictures: both must give the same
// colours (BT.601 video range, RGB24 as R, G, B bytes) within a few levels, for every raw pair.
#include "media/filters/color_converter/libyuv_converter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "media/filters/camera/driver/camera_settings.h"
#include "media/filters/camera/driver/frame_maker.h"
#include "media/filters/color_converter/sws_scaler.h"
#include "tests/media/filters/color_converter/pictures/test_pictures.h"

namespace ombrix::media {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

AVPixelFormat SwsFormatOf(PixelFormat format) {
  constexpr std::pair<PixelFormat, AVPixelFormat> kFormats[] = {{PixelFormat::Yuy2, AV_PIX_FMT_YUYV422},
                                                                  {PixelFormat::I420, AV_PIX_FMT_YUV420P},
                                                                  {PixelFormat::Rgb24, AV_PIX_FMT_RGB24}};
  for (const auto& [ours, sws] : kFormats) {
    if (ours == format) return sws;
  }
  return AV_PIX_FMT_NONE;
}

ConstPicture ViewOfPicture(const Bytes& bytes, PixelFormat format) {
  return *ViewOf(std::span<const std::uint8_t>(bytes), *PlaneLayoutOf({format, kWidth, kHeight}));
}

Picture ViewOfPicture(Bytes& bytes, PixelFormat format) {
  return *ViewOf(std::span(bytes), *PlaneLayoutOf({format, kWidth, kHeight}));
}

Bytes ThroughSws(const Bytes& source, PixelFormat from, PixelFormat to) {
  if (from == to) return source;
  auto scaler =
      SwsScaler::Create({SwsFormatOf(from), kWidth, kHeight, false}, {SwsFormatOf(to), kWidth, kHeight, false});
  EXPECT_TRUE(scaler);
  Bytes out(PlaneLayoutOf({to, kWidth, kHeight})->bytes);
  if (scaler) {
    EXPECT_TRUE(scaler->Scale(ViewOfPicture(source, from), ViewOfPicture(out, to)));
  }
  return out;
}

Bytes ThroughLibyuv(const Bytes& source, PixelFormat from, PixelFormat to) {
  auto converter = LibyuvConverter::Create({from, kWidth, kHeight}, {to, kWidth, kHeight});
  EXPECT_TRUE(converter);
  Bytes out(PlaneLayoutOf({to, kWidth, kHeight})->bytes);
  if (converter) {
    EXPECT_TRUE(converter->Convert(ViewOfPicture(source, from), ViewOfPicture(out, to)));
  }
  return out;
}

Bytes CameraPicture() {
  camera::FrameMaker maker(0, kWidth, kHeight);
  Bytes picture(maker.FrameBytes());
  maker.MakePicture(camera::CameraSettings::Defaults(), 7, {picture.data(), kWidth, kHeight, kWidth * 2});
  return picture;
}

struct TestPicture {
  const char* name;
  PixelFormat format;
  Bytes (*make)();
};

constexpr TestPicture kPictures[] = {
    {"ColourBars", PixelFormat::Rgb24, [] { return testing::RgbColourBars(kWidth, kHeight); }},
    {"GreyRamp", PixelFormat::Rgb24, [] { return testing::RgbGreyRamp(kWidth, kHeight); }},
    {"Camera", PixelFormat::Yuy2, CameraPicture},
};

// libswscale filters chroma across rows where libyuv does not: from I420 to YUY2 it blends
// neighbouring chroma rows where libyuv repeats each one, and from RGB24 to I420 it reaches into
// the rows around each pair where libyuv averages the pair alone. On a sharp chroma edge across
// rows (the camera's shapes) those chroma bytes differ by up to half the step; elsewhere the back
// ends agree.
enum class ChromaRows { SameFilter, OwnFilters };

struct AgreementCase {
  const TestPicture* picture;
  PixelFormat from;
  PixelFormat to;
  ChromaRows chromaRows;
};

void PrintTo(const AgreementCase& c, std::ostream* out) {
  *out << c.picture->name << "_" << PixelFormatName(c.from) << "_to_" << PixelFormatName(c.to);
}

std::string Name(const ::testing::TestParamInfo<AgreementCase>& info) {
  std::ostringstream out;
  PrintTo(info.param, &out);
  return out.str();
}

// The U and V bytes of a picture; RGB24 has none.
bool IsChroma(PixelFormat format, std::size_t byte) {
  if (format == PixelFormat::Yuy2) return byte % 2 == 1;
  return format == PixelFormat::I420 && byte >= static_cast<std::size_t>(kWidth) * kHeight;
}

constexpr int kTolerance = 3;
constexpr double kChromaShareAllowedBeyond = 0.05;  // of the chroma bytes, for OwnFilters

class BackEndsAgree : public ::testing::TestWithParam<AgreementCase> {};

TEST_P(BackEndsAgree, WithinAFewLevels) {
  const AgreementCase& c = GetParam();
  const Bytes source = ThroughSws(c.picture->make(), c.picture->format, c.from);
  const Bytes expected = ThroughSws(source, c.from, c.to);
  const Bytes actual = ThroughLibyuv(source, c.from, c.to);
  ASSERT_EQ(actual.size(), expected.size());
  std::size_t chromaBytes = 0;
  std::size_t chromaBeyond = 0;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    const int difference = std::abs(actual[i] - expected[i]);
    if (!IsChroma(c.to, i) || c.chromaRows == ChromaRows::SameFilter) {
      ASSERT_LE(difference, kTolerance) << "byte " << i << ": " << int{actual[i]} << " for " << int{expected[i]};
    } else {
      ++chromaBytes;
      if (difference > kTolerance) ++chromaBeyond;
    }
  }
  EXPECT_LE(static_cast<double>(chromaBeyond), kChromaShareAllowedBeyond * static_cast<double>(chromaBytes))
      << chromaBeyond << " of " << chromaBytes << " chroma bytes differ by more than " << kTolerance;
}

std::vector<AgreementCase> AllCases() {
  const PixelFormat formats[] = {PixelFormat::Yuy2, PixelFormat::I420, PixelFormat::Rgb24};
  std::vector<AgreementCase> cases;
  for (const TestPicture& picture : kPictures) {
    for (PixelFormat from : formats) {
      for (PixelFormat to : formats) {
        const bool ownFilters = (from == PixelFormat::I420 && to == PixelFormat::Yuy2) ||
                                (from == PixelFormat::Rgb24 && to == PixelFormat::I420);
        cases.push_back({&picture, from, to, ownFilters ? ChromaRows::OwnFilters : ChromaRows::SameFilter});
      }
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Pictures, BackEndsAgree, ::testing::ValuesIn(AllCases()), Name);

}  // namespace
}  // namespace ombrix::media
