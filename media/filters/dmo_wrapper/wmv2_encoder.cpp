#include "media/filters/dmo_wrapper/wmv2_encoder.h"

#include <cerrno>
#include <cstdio>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
}

namespace ombrix::media {
namespace {

void ReportCodecError(const char* what, int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  std::fprintf(stderr, "ombrix wmv2 encoder: %s: %s (%d)\n", what, text, error);
}

HRESULT CodecResult(const char* what, int error) {
  if (error == AVERROR(ENOMEM)) return E_OUTOFMEMORY;
  ReportCodecError(what, error);
  return E_FAIL;
}

CodecContextPtr NewContext(const AVCodec& codec, const Wmv2Parameters& parameters) {
  CodecContextPtr context(avcodec_alloc_context3(&codec));
  if (!context) return nullptr;
  context->width = parameters.width;
  context->height = parameters.height;
  context->pix_fmt = AV_PIX_FMT_YUV420P;
  context->time_base = AVRational{parameters.timeBaseNum, parameters.timeBaseDen};
  context->framerate = AVRational{parameters.timeBaseDen, parameters.timeBaseNum};
  context->bit_rate = parameters.bitRate;
  context->gop_size = parameters.keyFrameInterval;
  context->max_b_frames = 0;
  context->thread_count = 1;  // the codec has no threading; say so rather than let it guess
  return context;
}

FramePtr NewPicture(const Wmv2Parameters& parameters) {
  FramePtr frame(av_frame_alloc());
  if (!frame) return nullptr;
  frame->format = AV_PIX_FMT_YUV420P;
  frame->width = parameters.width;
  frame->height = parameters.height;
  if (av_frame_get_buffer(frame.get(), 0) < 0) return nullptr;
  return frame;
}

}  // namespace

HRESULT Wmv2Encoder::Open(const Wmv2Format& format, std::unique_ptr<Wmv2Encoder>* out) {
  if (!out) return E_POINTER;
  const std::optional<Wmv2Parameters> parameters = Wmv2ParametersFor(format);
  if (!parameters) return E_INVALIDARG;
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_WMV2);
  if (!codec) return CodecResult("no WMV2 encoder in libavcodec", AVERROR_ENCODER_NOT_FOUND);

  CodecContextPtr context = NewContext(*codec, *parameters);
  if (!context) return E_OUTOFMEMORY;
  if (const int opened = avcodec_open2(context.get(), codec, nullptr); opened < 0) {
    return CodecResult("opening the codec", opened);
  }
  FramePtr frame = NewPicture(*parameters);
  PacketPtr packet(av_packet_alloc());
  if (!frame || !packet) return E_OUTOFMEMORY;
  out->reset(new Wmv2Encoder(*parameters, std::move(context), std::move(frame), std::move(packet)));
  return S_OK;
}

Wmv2Encoder::Wmv2Encoder(const Wmv2Parameters& parameters, CodecContextPtr context, FramePtr frame,
                         PacketPtr packet)
    : parameters_(parameters), context_(std::move(context)), frame_(std::move(frame)), packet_(std::move(packet)) {}

Wmv2Encoder::~Wmv2Encoder() = default;

std::span<const std::uint8_t> Wmv2Encoder::extradata() const {
  return {context_->extradata, static_cast<std::size_t>(context_->extradata_size)};
}

std::optional<Picture> Wmv2Encoder::PictureToFill() {
  // The codec may still hold the last picture as a reference; this copies it away if so.
  if (av_frame_make_writable(frame_.get()) < 0) return std::nullopt;
  pictureFilled_ = true;
  Picture picture;
  for (int plane = 0; plane < 3; ++plane) {
    picture.planes[plane] = frame_->data[plane];
    picture.strides[plane] = frame_->linesize[plane];
  }
  return picture;
}

HRESULT Wmv2Encoder::EncodePicture(REFERENCE_TIME streamTime, Wmv2Packet* out) {
  if (!out) return E_POINTER;
  if (!pictureFilled_) return E_UNEXPECTED;
  pictureFilled_ = false;
  frame_->pts = nextFrameIndex_++;
  if (const int sent = avcodec_send_frame(context_.get(), frame_.get()); sent < 0) {
    return CodecResult("encoding a frame", sent);
  }
  return TakePacket(streamTime, out);
}

// The codec has no delay: the packet of a frame is ready as soon as the frame is sent.
HRESULT Wmv2Encoder::TakePacket(REFERENCE_TIME streamTime, Wmv2Packet* out) {
  if (const int received = avcodec_receive_packet(context_.get(), packet_.get()); received < 0) {
    return CodecResult("taking the coded frame", received);
  }
  try {
    out->bytes.assign(packet_->data, packet_->data + packet_->size);
  } catch (const std::bad_alloc&) {
    av_packet_unref(packet_.get());
    return E_OUTOFMEMORY;
  }
  out->frameIndex = packet_->pts;
  out->streamTime = streamTime;
  out->keyFrame = (packet_->flags & AV_PKT_FLAG_KEY) != 0;
  av_packet_unref(packet_.get());
  return S_OK;
}

HRESULT Wmv2Encoder::Encode(const ConstPicture& picture, REFERENCE_TIME streamTime, Wmv2Packet* out) {
  std::optional<Picture> target = PictureToFill();
  if (!target) return E_OUTOFMEMORY;
  for (int plane = 0; plane < 3; ++plane) {
    const bool chroma = plane > 0;
    const int bytesPerRow = chroma ? (parameters_.width + 1) / 2 : parameters_.width;
    const int rows = chroma ? (parameters_.height + 1) / 2 : parameters_.height;
    av_image_copy_plane(target->planes[plane], target->strides[plane], picture.planes[plane], picture.strides[plane],
                        bytesPerRow, rows);
  }
  return EncodePicture(streamTime, out);
}

}  // namespace ombrix::media
