/*
 * Drives the wrapper filter through its COM interfaces and checks what comes out. The Init tests
 * bind it with several class and category pairs and list its pins before and after. The encode
 * tests place it in a graph between a push source and a recording sink, send synthetic frames as
 * YUY2 and as I420, and check what was recorded, in one test by decoding it against the same
 * pictures drawn again. Init must succeed before in0 and out0 can be looked up, and the pins are
 * connected before the graph runs.
 */
#include "media/filters/dmo_wrapper/dmo_wrapper_filter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "media/filters/dmo_wrapper/wmv2_output_type.h"
#include "synthetic_picture.h"
#include "tests/media/filters/buffering/doubles/graph_fixture.h"
#include "tests/media/filters/buffering/doubles/push_source.h"
#include "tests/media/filters/buffering/doubles/recording_sink.h"
#include "tests/media/filters/buffering/doubles/test_media_types.h"
#include "wmv2_decoder.h"

namespace ombrix::media {
namespace {

using testing::PushSource;
using testing::RecordingSink;

// One frame at 30 per second in REFERENCE_TIME's 100 ns units: 10,000,000 / 30 = 333,333, rounded
// down.
constexpr REFERENCE_TIME k30Fps = 333333;

ComPtr<IBaseFilter> NewWrapper() {
  ComPtr<IBaseFilter> filter;
  EXPECT_EQ(CreateDmoWrapperFilter(IID_IBaseFilter, filter.PutVoid()), S_OK);
  return filter;
}

ComPtr<IDMOWrapperFilter> WrapperOf(IBaseFilter* filter) {
  ComPtr<IDMOWrapperFilter> wrapper;
  filter->QueryInterface(IID_IDMOWrapperFilter, wrapper.PutVoid());
  return wrapper;
}

std::vector<std::u16string> PinIds(IBaseFilter* filter) {
  std::vector<std::u16string> ids;
  ComPtr<IEnumPins> pins;
  if (FAILED(filter->EnumPins(pins.Put()))) return ids;
  ComPtr<IPin> pin;
  while (pins->Next(1, pin.Put(), nullptr) == S_OK) {
    PIN_INFO info{};
    pin->QueryPinInfo(&info);
    ComPtr<IBaseFilter> owner;
    // QueryPinInfo hands out a reference to the owning filter. Attach takes it over without adding
    // another, so it is released at the end of the pass instead of keeping the filter alive.
    owner.Attach(info.pFilter);
    ids.emplace_back(info.achName);
  }
  return ids;
}

struct InitCase {
  const char* name;
  CLSID dmo;
  GUID category;
  HRESULT expected;
};

void PrintTo(const InitCase& c, std::ostream* out) { *out << c.name; }

const InitCase kInitCases[] = {
    {"VideoEncoderBinds", CLSID_VideoEncoderDMO, DMOCATEGORY_VIDEO_ENCODER, S_OK},
    {"VideoEncoderInTheAudioCategory", CLSID_VideoEncoderDMO, DMOCATEGORY_AUDIO_ENCODER, REGDB_E_CLASSNOTREG},
    {"NoClass", GUID_NULL, DMOCATEGORY_AUDIO_ENCODER, REGDB_E_CLASSNOTREG},
    {"AnotherClass", CLSID_DMOWrapperFilter, DMOCATEGORY_VIDEO_ENCODER, REGDB_E_CLASSNOTREG},
};

class DmoWrapperInitTest : public ::testing::TestWithParam<InitCase> {};

TEST_P(DmoWrapperInitTest, OnlyTheVideoEncoderGivesThePins) {
  ComPtr<IBaseFilter> filter = NewWrapper();
  ASSERT_TRUE(filter);
  EXPECT_TRUE(PinIds(filter.Get()).empty()) << "no pins before Init";
  ComPtr<IDMOWrapperFilter> wrapper = WrapperOf(filter.Get());
  ASSERT_TRUE(wrapper);
  EXPECT_EQ(wrapper->Init(GetParam().dmo, GetParam().category), GetParam().expected);
  const auto expectedPins = SUCCEEDED(GetParam().expected) ? std::vector<std::u16string>{u"in0", u"out0"}
                                                           : std::vector<std::u16string>{};
  EXPECT_EQ(PinIds(filter.Get()), expectedPins);
  // A failed Init left nothing in the way; binding a second time changes nothing.
  const HRESULT again = SUCCEEDED(GetParam().expected) ? S_FALSE : S_OK;
  EXPECT_EQ(wrapper->Init(CLSID_VideoEncoderDMO, DMOCATEGORY_VIDEO_ENCODER), again);
  EXPECT_EQ(PinIds(filter.Get()), (std::vector<std::u16string>{u"in0", u"out0"}));
}

INSTANTIATE_TEST_SUITE_P(Objects, DmoWrapperInitTest, ::testing::ValuesIn(kInitCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct EncodeCase {
  const char* name;
  GUID subtype;
  // Draws a frame in the memory layout that `subtype` names, so the two must be changed together.
  std::vector<BYTE> (testing::SyntheticI420::*bytes)(int);
};

void PrintTo(const EncodeCase& c, std::ostream* out) { *out << c.name; }

const EncodeCase kEncodeCases[] = {
    {"Yuy2", MEDIASUBTYPE_YUY2, &testing::SyntheticI420::Yuy2Bytes},
    {"I420", MEDIASUBTYPE_I420, &testing::SyntheticI420::I420Bytes},
};

class DmoWrapperEncodeTest : public testing::FilterGraphTest, public ::testing::WithParamInterface<EncodeCase> {
 protected:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 240;

  DmoWrapperEncodeTest() : inputType_(testing::VideoType(GetParam().subtype, kWidth, kHeight, k30Fps)) {
    source_ = MakeFilter<PushSource>(inputType_);
    wrapper_ = NewWrapper();
    sink_ = MakeFilter<RecordingSink>();
  }
  // Init comes first because in0 and out0 exist only once the encoder is bound; the filters join
  // the graph before Connect links their pins.
  void Build() {
    ASSERT_TRUE(wrapper_);
    ASSERT_EQ(WrapperOf(wrapper_.Get())->Init(CLSID_VideoEncoderDMO, DMOCATEGORY_VIDEO_ENCODER), S_OK);
    Add(source_.Get(), u"Camera");
    Add(wrapper_.Get(), u"Video Encoder");
    Add(sink_.Get(), u"Mux");
    Connect(source_->OutputPin(), PinOf(wrapper_.Get(), u"in0").Get());
    Connect(PinOf(wrapper_.Get(), u"out0").Get(), sink_->InputPin());
  }
  HRESULT PushFrame(int n, bool discontinuity = false) {
    const std::vector<BYTE> frame = (picture_.*GetParam().bytes)(n);
    return source_->Push(frame, n * k30Fps, (n + 1) * k30Fps, true, discontinuity);
  }

  MediaType inputType_;
  testing::SyntheticI420 picture_{kWidth, kHeight};
  ComPtr<PushSource> source_;
  ComPtr<IBaseFilter> wrapper_;
  ComPtr<RecordingSink> sink_;
};

// Frames through the wrapper decode back like their source, keep their times and
// discontinuities, and key frames are the sync points; the output type carries what a decoder
// needs.
TEST_P(DmoWrapperEncodeTest, EncodesEveryFrameDecodablyWithTimesAndSyncPoints) {
  Build();
  const MediaType output = sink_->ConnectionType();
  ASSERT_TRUE(output.IsSet());
  EXPECT_EQ(output.Get().subtype, MEDIASUBTYPE_WMV2);
  EXPECT_EQ(output.Get().formattype, FORMAT_VideoInfo);
  // Four bytes of codec data follow the 88-byte VIDEOINFOHEADER, 92 in all, and biSize counts them
  // too: 40 + 4 = 44. An ASSERT, because the span below reads those four bytes.
  ASSERT_EQ(output.Get().cbFormat, sizeof(VIDEOINFOHEADER) + 4);
  const auto* video = output.FormatAs<VIDEOINFOHEADER>();
  EXPECT_EQ(video->bmiHeader.biCompression, kWmv2FourCC);
  EXPECT_EQ(video->bmiHeader.biSize, sizeof(BITMAPINFOHEADER) + 4);
  EXPECT_EQ(video->bmiHeader.biWidth, kWidth);
  EXPECT_EQ(video->bmiHeader.biHeight, kHeight);
  EXPECT_EQ(video->AvgTimePerFrame, k30Fps);
  // Points into the format block of `output`, which must live until the decoder has made its own
  // copy.
  const std::span<const std::uint8_t> extradata(output.Get().pbFormat + sizeof(VIDEOINFOHEADER), 4);

  ASSERT_EQ(control->Run(), S_OK);
  constexpr int kFrames = 35;
  // Frames 10 and 31 lie between the key frames 0 and 30 and the end, so the checks below keep the
  // two flags apart: a discontinuity must not turn its frame into a sync point.
  auto resumes = [](int n) { return n == 10 || n == 31; };
  for (int n = 0; n < kFrames; ++n) ASSERT_EQ(PushFrame(n, resumes(n)), S_OK) << n;
  ASSERT_TRUE(sink_->WaitForSamples(kFrames));

  testing::Wmv2TestDecoder decoder(kWidth, kHeight, extradata);
  // A picture depends only on its size and number, so a second generator redraws exactly what was
  // pushed from picture_.
  testing::SyntheticI420 original(kWidth, kHeight);
  const auto samples = sink_->Samples();
  for (int n = 0; n < kFrames; ++n) {
    EXPECT_EQ(samples[n].start, n * k30Fps);
    EXPECT_EQ(samples[n].stop, (n + 1) * k30Fps);
    EXPECT_EQ(samples[n].syncPoint, n % 30 == 0) << n;
    EXPECT_EQ(samples[n].discontinuity, resumes(n)) << n;
    EXPECT_TRUE(decoder.DecodeAndCompare(samples[n].bytes, original.Frame(n))) << n;
  }
  // Above 30 dB means a mean squared error below 255 * 255 / 1000 = 65.0, taken over all 35 frames
  // together.
  for (int plane = 0; plane < 3; ++plane) EXPECT_GT(decoder.Psnr(plane), 30.0) << "plane " << plane;
}

// With a key frame every 30 frames, frame 3 would be a predicted one if the first stream went on,
// so its sync flag shows that Stop and Run began a new stream. Sample 2 shows that not every frame
// is a key frame.
TEST_P(DmoWrapperEncodeTest, EachRunStartsANewStreamWithAKeyFrame) {
  Build();
  ASSERT_EQ(control->Run(), S_OK);
  for (int n = 0; n < 3; ++n) ASSERT_EQ(PushFrame(n), S_OK);
  ASSERT_TRUE(sink_->WaitForSamples(3));
  ASSERT_EQ(control->Stop(), S_OK);
  ASSERT_EQ(control->Run(), S_OK);
  ASSERT_EQ(PushFrame(3), S_OK);
  ASSERT_TRUE(sink_->WaitForSamples(4));
  const auto samples = sink_->Samples();
  EXPECT_FALSE(samples[2].syncPoint);
  EXPECT_TRUE(samples[3].syncPoint);
}

TEST_P(DmoWrapperEncodeTest, RefusesAFrameShorterThanItsPicture) {
  Build();
  ASSERT_EQ(control->Run(), S_OK);
  std::vector<BYTE> frame = (picture_.*GetParam().bytes)(0);
  ASSERT_FALSE(frame.empty());
  // One missing byte is enough: at 320 x 240 a YUY2 frame takes 153,600 bytes and an I420 frame
  // 115,200.
  frame.pop_back();
  EXPECT_EQ(source_->Push(frame, 0, k30Fps), E_INVALIDARG);
  EXPECT_EQ(PushFrame(1), S_OK) << "and goes on with the next";
}

INSTANTIATE_TEST_SUITE_P(Inputs, DmoWrapperEncodeTest, ::testing::ValuesIn(kEncodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Refusals are checked as values below zero, so they must be failure codes; S_FALSE, which is 1,
// would not pass.
TEST(DmoWrapperInput, TakesOnlyRawVideoTheEncoderCanOpen) {
  ComPtr<IBaseFilter> filter = NewWrapper();
  ASSERT_EQ(WrapperOf(filter.Get())->Init(CLSID_VideoEncoderDMO, DMOCATEGORY_VIDEO_ENCODER), S_OK);
  ComPtr<IPin> input;
  ASSERT_EQ(filter->FindPin(u"in0", input.Put()), S_OK);
  EXPECT_EQ(input->QueryAccept(&testing::VideoType(MEDIASUBTYPE_YUY2, 640, 480, k30Fps).Get()), S_OK);
  EXPECT_EQ(input->QueryAccept(&testing::VideoType(MEDIASUBTYPE_I420, 640, 480, 0).Get()), S_OK) << "no interval";
  EXPECT_LT(input->QueryAccept(&testing::VideoType(MEDIASUBTYPE_YUY2, 641, 480, k30Fps).Get()), 0) << "odd width";
  // The encoder itself takes an odd height, as its 642 x 481 cases show, but the filter's input
  // pin refuses one.
  EXPECT_LT(input->QueryAccept(&testing::VideoType(MEDIASUBTYPE_YUY2, 640, 481, k30Fps).Get()), 0) << "odd height";
  EXPECT_LT(input->QueryAccept(&testing::VideoType(MEDIASUBTYPE_RGB24, 640, 480, k30Fps).Get()), 0);
  EXPECT_LT(input->QueryAccept(&testing::PcmType().Get()), 0);
  MediaType shortFormat = testing::VideoType(MEDIASUBTYPE_YUY2, 640, 480, k30Fps);
  // A plain struct copy that shares the format block of `shortFormat`, so only the stated size
  // changes and `shortFormat` must outlive the call.
  AM_MEDIA_TYPE truncated = shortFormat.Get();
  truncated.cbFormat = sizeof(VIDEOINFOHEADER) - 1;
  EXPECT_LT(input->QueryAccept(&truncated), 0);
}

}  // namespace
}  // namespace ombrix::media
