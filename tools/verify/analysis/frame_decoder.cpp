/*
 * Decodes a recording's video with libavcodec and reads the stripe from each picture that comes
 * out. Create picks the decoder by FourCC and opens it with the stream's set-up bytes. Decode then
 * takes the encoded frames in file order, and Flush, called after the last, brings out those the
 * decoder still holds. Both pass finished pictures through Drain to the caller's sink, so one call
 * may give none or several.
 */
#include "tools/verify/analysis/frame_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
#include <libavutil/pixdesc.h>
}

namespace ombrix::tools::verify {
namespace {

// The libav free functions take the address of a pointer and clear it; here that is the deleter's
// own copy.
struct ContextFree {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};

// Packs the first character into the lowest byte, as in the file: "WMV2" becomes 0x32564D57.
// FourccText undoes it.
constexpr std::uint32_t Fourcc(const char (&text)[5]) {
  return static_cast<std::uint32_t>(text[0]) | static_cast<std::uint32_t>(text[1]) << 8 |
         static_cast<std::uint32_t>(text[2]) << 16 | static_cast<std::uint32_t>(text[3]) << 24;
}

struct CodecRow {
  std::uint32_t fourcc;
  AVCodecID id;
};
// Create refuses a FourCC that has no row here.
constexpr CodecRow kCodecs[] = {
    {Fourcc("WMV1"), AV_CODEC_ID_WMV1},
    {Fourcc("WMV2"), AV_CODEC_ID_WMV2},
    {Fourcc("MJPG"), AV_CODEC_ID_MJPEG},
};

// The picture's luma as the stripe reader wants it, when the format keeps 8-bit luma in a plane
// of its own.
std::optional<camera::StripeImage> LumaOf(const AVFrame& frame) {
  // A step of 1 means neighbouring luma bytes touch: planar 4:2:0 passes, while packed YUYV has a
  // step of 2 and is turned down, as is 10-bit video.
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
  if (!desc || (desc->flags & AV_PIX_FMT_FLAG_RGB) || desc->comp[0].plane != 0 || desc->comp[0].step != 1 ||
      desc->comp[0].depth != 8)
    return std::nullopt;
  return camera::StripeImage{frame.data[0], frame.width, frame.height, frame.linesize[0], camera::StripePixels::Luma8};
}

}  // namespace

// The frame and packet are allocated once and reused for the whole stream. Either may be null
// until Create has checked them.
struct FrameDecoder::Codec {
  std::unique_ptr<AVCodecContext, ContextFree> context;
  std::unique_ptr<AVFrame, FrameFree> frame{av_frame_alloc()};
  std::unique_ptr<AVPacket, PacketFree> packet{av_packet_alloc()};
};

std::string FourccText(std::uint32_t fourcc) {
  std::string text;
  for (int i = 0; i < 4; ++i) {
    const char c = static_cast<char>((fourcc >> (8 * i)) & 0xFF);
    text += (c >= 0x20 && c < 0x7F) ? c : '?';
  }
  return text;
}

std::unique_ptr<FrameDecoder> FrameDecoder::Create(std::uint32_t fourcc, int width, int height,
                                                   std::span<const std::uint8_t> extradata, std::string* error) {
  const AVCodec* codec = nullptr;
  for (const CodecRow& row : kCodecs)
    if (row.fourcc == fourcc) codec = avcodec_find_decoder(row.id);
  if (!codec) {
    *error = "video codec " + FourccText(fourcc) + " is not decoded here";
    return nullptr;
  }
  auto state = std::make_unique<Codec>();
  state->context.reset(avcodec_alloc_context3(codec));
  if (!state->context || !state->frame || !state->packet) {
    *error = "out of memory for the decoder";
    return nullptr;
  }
  state->context->width = width;
  state->context->height = height;
  if (!extradata.empty()) {
    // libavcodec owns and frees the set-up bytes; it wants them padded.
    auto* copy = static_cast<std::uint8_t*>(av_mallocz(extradata.size() + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!copy) {
      *error = "out of memory for the decoder";
      return nullptr;
    }
    std::copy(extradata.begin(), extradata.end(), copy);
    state->context->extradata = copy;
    state->context->extradata_size = static_cast<int>(extradata.size());
  }
  // Size and set-up bytes must be in the context by now, because the decoder reads them as it
  // opens.
  if (avcodec_open2(state->context.get(), codec, nullptr) < 0) {
    *error = "the " + FourccText(fourcc) + " decoder does not open with this stream's set-up";
    return nullptr;
  }
  return std::unique_ptr<FrameDecoder>(new FrameDecoder(std::move(state)));
}

FrameDecoder::FrameDecoder(std::unique_ptr<Codec> codec) : codec_(std::move(codec)) {}
// Defined here because Codec is complete only in this file, and unique_ptr needs the full type to
// delete it.
FrameDecoder::~FrameDecoder() = default;

bool FrameDecoder::Decode(size_t index, std::span<const std::uint8_t> data, const Sink& sink) {
  AVPacket* packet = codec_->packet.get();
  // The decoder may read past the end of the data; the padding keeps it inside our copy.
  if (av_new_packet(packet, static_cast<int>(data.size())) < 0) return false;
  std::copy(data.begin(), data.end(), packet->data);
  // The index travels through the decoder as the timestamp, so a picture that comes out late still
  // names the frame it came from.
  packet->pts = static_cast<std::int64_t>(index);
  const int sent = avcodec_send_packet(codec_->context.get(), packet);
  // The decoder keeps its own reference to the data, so the packet can be emptied for the next
  // call.
  av_packet_unref(packet);
  // Emptying the decoder after each packet leaves it ready to take the next one.
  Drain(sink);
  return sent >= 0;
}

void FrameDecoder::Flush(const Sink& sink) {
  // A null packet marks the end of the stream; the decoder takes no further packets after it.
  avcodec_send_packet(codec_->context.get(), nullptr);
  Drain(sink);
}

void FrameDecoder::Drain(const Sink& sink) {
  AVFrame* frame = codec_->frame.get();
  while (avcodec_receive_frame(codec_->context.get(), frame) == 0) {
    DecodedFrame decoded;
    // A frame without a timestamp carries a negative marker value and goes out as index 0.
    decoded.index = frame->pts >= 0 ? static_cast<size_t>(frame->pts) : 0;
    decoded.width = frame->width;
    decoded.height = frame->height;
    // A picture whose format has no usable luma plane still reaches the sink as decoded, with
    // NoMarker as its stripe error.
    if (const auto luma = LumaOf(*frame))
      decoded.stripe = camera::ReadFrameStripe(*luma);
    else
      decoded.stripe.error = camera::StripeError::NoMarker;
    sink(decoded);
    av_frame_unref(frame);
  }
}

}  // namespace ombrix::tools::verify
