// The stripe of a run of camera frames read back after a WMV2 encode at 1.5 Mb/s and a decode,
// as a recording is read back: every decoded frame must give its own stamp.
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/media/filters/camera/driver/frame_fixture.h"

namespace ombrix::media::camera {
namespace {

using namespace ombrix::media::camera::testing;

// Encodes a short run of stamped camera frames as WMV2, decodes each packet as soon as it comes
// out, and checks the stamps read from the decoded pictures. A frame goes from FrameMaker as YUY2
// through swscale into planar 4:2:0, then through the encoder to DecodeInto, which appends a
// StripeReading. The encoder has to be opened before the decoder, which copies its extradata.
// Readings are compared by position, so the run relies on one decoded frame per input, in input
// order.
struct CodecContextDeleter {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameDeleter {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketDeleter {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using CodecContext = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using Frame420 = std::unique_ptr<AVFrame, FrameDeleter>;
using Packet = std::unique_ptr<AVPacket, PacketDeleter>;

constexpr int kFrames = 30;
// At 30 frames a second this leaves about 50,000 bits, or 6,250 bytes, for a frame.
constexpr std::int64_t kBitRate = 1500000;

struct Size {
  int width, height;
};
void PrintTo(const Size& s, std::ostream* os) { *os << s.width << "x" << s.height; }

// The decoder needs the encoder's extradata (its header bytes) to read the packets.
CodecContext OpenCodec(const AVCodec* codec, Size size, const AVCodecContext* encoder = nullptr) {
  CodecContext context(avcodec_alloc_context3(codec));
  if (encoder) {
    // libavcodec's bitstream readers may run past the end of the data, so the copy needs zeroed
    // padding. It must come from FFmpeg's allocator because the context frees it.
    context->extradata = static_cast<std::uint8_t*>(av_mallocz(encoder->extradata_size + AV_INPUT_BUFFER_PADDING_SIZE));
    std::memcpy(context->extradata, encoder->extradata, encoder->extradata_size);
    context->extradata_size = encoder->extradata_size;
  }
  context->width = size.width;
  context->height = size.height;
  context->pix_fmt = AV_PIX_FMT_YUV420P;
  context->time_base = {1, 30};
  context->bit_rate = kBitRate;
  context->gop_size = 30;
  // When opening fails, the local unique_ptr still owns the context and frees it, and the caller
  // gets null.
  return avcodec_open2(context.get(), codec, nullptr) == 0 ? std::move(context) : nullptr;
}

// Reads the stripe of every frame the decoder gives for `packet` (null drains it).
void DecodeInto(AVCodecContext* decoder, const AVPacket* packet, std::vector<StripeReading>* readings) {
  ASSERT_EQ(0, avcodec_send_packet(decoder, packet));
  Frame420 decoded(av_frame_alloc());
  // Reading until the decoder has nothing more to give also makes room for the next packet. One
  // AVFrame serves every turn, so the stripe is read before the next receive replaces the picture.
  while (avcodec_receive_frame(decoder, decoded.get()) == 0)
    readings->push_back(ReadFrameStripe({decoded->data[0], decoded->width, decoded->height, decoded->linesize[0],
                                         StripePixels::Luma8}));
}

class StripeThroughWmv2 : public ::testing::TestWithParam<Size> {};

TEST_P(StripeThroughWmv2, EveryDecodedFrameGivesItsStamp) {
  const Size size = GetParam();
  CodecContext encoder = OpenCodec(avcodec_find_encoder_by_name("wmv2"), size);
  ASSERT_TRUE(encoder);
  CodecContext decoder = OpenCodec(avcodec_find_decoder_by_name("wmv2"), size, encoder.get());
  ASSERT_TRUE(decoder);

  SwsContext* toPlanar = sws_getContext(size.width, size.height, AV_PIX_FMT_YUYV422, size.width, size.height,
                                        AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
  FrameMaker maker(0, size.width, size.height);
  CameraSettings settings = CameraSettings::Defaults();
  settings[CameraProperty::Pan] = 20;
  Yuy2Buffer frame(size.width, size.height);
  Frame420 planar(av_frame_alloc());
  planar->format = AV_PIX_FMT_YUV420P;
  planar->width = size.width;
  planar->height = size.height;
  // The buffer's size follows from format, width and height, so these must be set first.
  ASSERT_EQ(0, av_frame_get_buffer(planar.get(), 0));
  Packet packet(av_packet_alloc());
  std::vector<StripeReading> readings;
  for (int i = 0; i < kFrames; ++i) {
    // Frame 0 carries 1000 and 5000000000, frame 29 carries 1029 and 5009666657; these times need
    // more than 32 bits.
    maker.MakeFrame(settings, {static_cast<std::uint32_t>(1000 + i), 5000000000ll + i * 333333ll}, frame.View());
    const std::uint8_t* source[] = {frame.View().data};
    const int sourceStride[] = {static_cast<int>(frame.Stride())};
    // The encoder may still hold a reference to the last picture; this gives planar a buffer of
    // its own before sws_scale overwrites it.
    ASSERT_EQ(0, av_frame_make_writable(planar.get()));
    sws_scale(toPlanar, source, sourceStride, 0, size.height, planar->data, planar->linesize);
    planar->pts = i;
    ASSERT_EQ(0, avcodec_send_frame(encoder.get(), planar.get()));
    while (avcodec_receive_packet(encoder.get(), packet.get()) == 0) {
      DecodeInto(decoder.get(), packet.get(), &readings);
      av_packet_unref(packet.get());
    }
  }
  sws_freeContext(toPlanar);
  // The count is checked first because the loop below indexes readings up to kFrames.
  ASSERT_EQ(readings.size(), static_cast<std::size_t>(kFrames));
  for (int i = 0; i < kFrames; ++i) {
    ASSERT_TRUE(readings[i].ok()) << "frame " << i << ": " << StripeErrorName(readings[i].error);
    EXPECT_EQ(readings[i].stamp, (FrameStamp{static_cast<std::uint32_t>(1000 + i), 5000000000ll + i * 333333ll}));
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, StripeThroughWmv2,
                         ::testing::Values(Size{640, 480}, Size{320, 240}, Size{176, 144}, Size{1280, 720},
                                           Size{1920, 1080}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace ombrix::media::camera
