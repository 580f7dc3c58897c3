// The two filters as the capture graph builder puts them together: a capture source, the
// buffering filter, the encoder wrapper, then the multiplexer (here a recording sink).
#include <gtest/gtest.h>

#include <vector>

#include "media/filters/buffering/buffering_filter.h"
#include "media/filters/buffering/buffering_plan.h"
#include "media/filters/dmo_wrapper/dmo_wrapper_filter.h"
#include "synthetic_picture.h"
#include "tests/media/filters/buffering/doubles/graph_fixture.h"
#include "tests/media/filters/buffering/doubles/push_source.h"
#include "tests/media/filters/buffering/doubles/recording_sink.h"
#include "tests/media/filters/buffering/doubles/test_media_types.h"
#include "wmv2_decoder.h"

namespace ombrix::media {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr REFERENCE_TIME k30Fps = 333333;

class BufferedEncodeTest : public testing::FilterGraphTest {};

// A second of frames arriving at once fits the buffer: none is dropped, each is encoded on the
// buffering filter's thread and arrives in order, decodable, with one processed event apiece.
TEST_F(BufferedEncodeTest, ASecondOfFramesIsEncodedWithoutADrop) {
  const MediaType raw = testing::VideoType(MEDIASUBTYPE_I420, kWidth, kHeight, k30Fps);
  ComPtr<testing::PushSource> camera = MakeFilter<testing::PushSource>(raw);
  ComPtr<IBaseFilter> buffering;
  ComPtr<IBaseFilter> encoder;
  ASSERT_EQ(CreateBufferingFilter(IID_IBaseFilter, buffering.PutVoid()), S_OK);
  ASSERT_EQ(CreateDmoWrapperFilter(IID_IBaseFilter, encoder.PutVoid()), S_OK);
  ComPtr<IDMOWrapperFilter> wrapper;
  ASSERT_EQ(encoder->QueryInterface(IID_IDMOWrapperFilter, wrapper.PutVoid()), S_OK);
  ASSERT_EQ(wrapper->Init(CLSID_VideoEncoderDMO, DMOCATEGORY_VIDEO_ENCODER), S_OK);
  ComPtr<testing::RecordingSink> mux = MakeFilter<testing::RecordingSink>();
  Add(camera.Get(), u"Camera");
  Add(buffering.Get(), u"Buffering Filter");
  Add(encoder.Get(), u"Video Encoder");
  Add(mux.Get(), u"ASF Mux");
  Connect(camera->OutputPin(), PinOf(buffering.Get(), u"In").Get());
  Connect(PinOf(buffering.Get(), u"Out").Get(), PinOf(encoder.Get(), u"in0").Get());
  Connect(PinOf(encoder.Get(), u"out0").Get(), mux->InputPin());

  const int frames = static_cast<int>(BufferedSamplesFor(raw.Get(), raw.Get().lSampleSize));
  testing::SyntheticI420 picture(kWidth, kHeight);
  ASSERT_EQ(control->Run(), S_OK);
  for (int n = 0; n < frames; ++n) ASSERT_EQ(camera->Push(picture.I420Bytes(n), n * k30Fps, (n + 1) * k30Fps), S_OK);
  ASSERT_TRUE(mux->WaitForSamples(static_cast<std::size_t>(frames)));
  EXPECT_EQ(EventsOf(EC_BUFFERING_SAMPLE_PROCESSED, static_cast<std::size_t>(frames)).size(),
            static_cast<std::size_t>(frames));
  ASSERT_EQ(control->Stop(), S_OK);
  for (const testing::GraphEvent& event : PendingEvents()) EXPECT_NE(event.code, EC_BUFFERING_BUFFER_FULL);

  const MediaType coded = mux->ConnectionType();
  ASSERT_EQ(coded.Get().cbFormat, sizeof(VIDEOINFOHEADER) + 4);
  testing::Wmv2TestDecoder decoder(kWidth, kHeight, {coded.Get().pbFormat + sizeof(VIDEOINFOHEADER), 4});
  testing::SyntheticI420 original(kWidth, kHeight);
  const auto samples = mux->Samples();
  for (int n = 0; n < frames; ++n) {
    EXPECT_EQ(samples[n].start, n * k30Fps);
    EXPECT_TRUE(decoder.DecodeAndCompare(samples[n].bytes, original.Frame(n))) << n;
  }
  EXPECT_GT(decoder.Psnr(0), 30.0);
}

}  // namespace
}  // namespace ombrix::media
