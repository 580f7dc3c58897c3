// TransformFilter between TestSource and TestSink: copy and in-place modes, one and two outputs.
#include "media/filter_base/transform_filter.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/media/filter_base/test_filters.h"
#include "tests/support/video_type.h"

namespace ombrix::media {
namespace {

using testing::AnyVideo;
using testing::TestSink;
using testing::TestSource;
using test_support::VideoType;

// Each test wires a source, the transform under test and one or two sinks pin to pin, with no
// filter graph, and judges the transform by what the sinks recorded. The fixture owns the source
// and the sinks; the test must put a filter into transform_ and connect its input before its
// outputs. Samples then flow from the source through the transform to the sinks, and the fixture's
// destructor stops and disconnects the chain.
inline constexpr CLSID CLSID_TestTransform = MakeGuid("{6F1E0C52-6A0B-4D1C-9A55-0A4D2E7B1C03}");

// Copy mode: YUY2 in, the same picture out as RGB24 with each frame index doubled.
class Doubler final : public TransformFilter {
 public:
  Doubler() : TransformFilter(CLSID_TestTransform, Mode::Copy) {}

  HRESULT CheckInputType(const AM_MEDIA_TYPE& mt) override {
    return mt.subtype == MEDIASUBTYPE_YUY2 ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
  }
  // Index 0 is the single offer, and S_FALSE ends the caller's enumeration. The answer does not
  // depend on the input, so a refusal while the input is unconnected has to come from the base
  // class.
  HRESULT GetOutputType(size_t, int index, MediaType* out) override {
    if (index != 0) return S_FALSE;
    *out = VideoType(64, 48, MEDIASUBTYPE_RGB24);
    return S_OK;
  }
  HRESULT CheckOutputType(size_t, const AM_MEDIA_TYPE& mt) override {
    return mt.subtype == MEDIASUBTYPE_RGB24 ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
  }

 protected:
  // The frame index is the LONGLONG in the first eight bytes: index 2 goes out as 4. The output
  // length is set to those eight bytes. No times are set here, so the ones the sinks see come from
  // the base class.
  HRESULT Transform(IMediaSample* in, IMediaSample* out) override {
    BYTE* from = nullptr;
    BYTE* to = nullptr;
    in->GetPointer(&from);
    out->GetPointer(&to);
    LONGLONG index = 0;
    std::memcpy(&index, from, sizeof(index));
    index *= 2;
    std::memcpy(to, &index, sizeof(index));
    return out->SetActualDataLength(sizeof(index));
  }
};

// In-place mode with two outputs, passing the input type on, as a tee does.
class Tee final : public TransformFilter {
 public:
  Tee() : TransformFilter(CLSID_TestTransform, Mode::InPlace, u"Input", {{u"Capture", {}}, {u"Preview", {}}}) {}
  HRESULT CheckInputType(const AM_MEDIA_TYPE&) override { return S_OK; }
};

class TransformTest : public ::testing::Test {
 protected:
  TransformTest() {
    std::vector<MediaType> types;
    types.push_back(VideoType(64, 48));
    source_ = MakeFilter<TestSource>(std::move(types));
    sinks_[0] = MakeFilter<TestSink>(AnyVideo());
    sinks_[1] = MakeFilter<TestSink>(AnyVideo());
  }
  // Everything stops before the first Disconnect, as a DirectShow pin refuses to disconnect while
  // its filter is active. Disconnect undoes one side only, so both ends of each connection are
  // called. transform_ is dereferenced, so a test has to set it.
  ~TransformTest() override {
    for (IBaseFilter* filter : Filters()) filter->Stop();
    source_->stream->Disconnect();
    for (size_t i = 0; i < transform_->PinCount(); ++i) transform_->PinAt(i)->Disconnect();
    for (auto& sink : sinks_) sink->input->Disconnect();
  }
  // Receivers come before the filter that feeds them, so the source starts last, when the sinks
  // are already running.
  std::vector<IBaseFilter*> Filters() { return {sinks_[0].Get(), sinks_[1].Get(), transform_.Get(), source_.Get()}; }
  void RunAll() {
    for (IBaseFilter* filter : Filters()) filter->Run(0);
  }

  ComPtr<TestSource> source_;
  ComPtr<TransformFilter> transform_;
  ComPtr<TestSink> sinks_[2];
};

TEST_F(TransformTest, OutputConnectsOnlyOnceTheInputIs) {
  transform_ = ComPtr<TransformFilter>(MakeFilter<Doubler>().Get());
  // The refusal must leave the sink free, as the same pin connects two lines further down.
  EXPECT_EQ(transform_->Output(0).Connect(sinks_[0]->input, nullptr), VFW_E_NO_ACCEPTABLE_TYPES);
  ASSERT_EQ(source_->stream->Connect(&transform_->Input(), nullptr), S_OK);
  ASSERT_EQ(transform_->Output(0).Connect(sinks_[0]->input, nullptr), S_OK);
  EXPECT_EQ(sinks_[0]->input->ConnectionType().Get().subtype, MEDIASUBTYPE_RGB24);
}

TEST_F(TransformTest, CopyModeTransformsIntoANewBufferWithTheSameTimes) {
  transform_ = ComPtr<TransformFilter>(MakeFilter<Doubler>().Get());
  ASSERT_EQ(source_->stream->Connect(&transform_->Input(), nullptr), S_OK);
  ASSERT_EQ(transform_->Output(0).Connect(sinks_[0]->input, nullptr), S_OK);
  RunAll();
  ASSERT_TRUE(sinks_[0]->WaitForSamples(3));
  std::vector<testing::ReceivedSample> got = sinks_[0]->Received();
  for (LONGLONG n = 0; n < 3; ++n) {
    // For n = 2 the index is 4 while the media time stays 2: the payload changes, the times do
    // not.
    EXPECT_EQ(got[n].frameIndex, 2 * n);
    EXPECT_EQ(got[n].start, n * test_support::kFrameInterval);
    EXPECT_EQ(got[n].mediaStart, n);
  }
}

TEST_F(TransformTest, InPlaceModeDeliversTheSampleToEveryConnectedOutput) {
  transform_ = ComPtr<TransformFilter>(MakeFilter<Tee>().Get());
  ASSERT_EQ(source_->stream->Connect(&transform_->Input(), nullptr), S_OK);
  for (size_t i = 0; i < 2; ++i) {
    ASSERT_EQ(transform_->Output(i).Connect(sinks_[i]->input, nullptr), S_OK);
    EXPECT_TRUE(IsSameMediaType(sinks_[i]->input->ConnectionType().Get(), VideoType(64, 48).Get()));
  }
  RunAll();
  ASSERT_TRUE(sinks_[0]->WaitForSamples(2));
  // Both sinks are awaited, since two samples at one do not promise two at the other, and
  // Received()[1] needs them.
  ASSERT_TRUE(sinks_[1]->WaitForSamples(2));
  EXPECT_EQ(sinks_[1]->Received()[1].frameIndex, 1);
}

}  // namespace
}  // namespace ombrix::media
