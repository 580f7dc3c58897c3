/*
 * Drives libavcodec's WMV2 encoder so that one I420 picture in gives one packet out. Open creates
 * the codec context, the pictures and a packet, and only then the encoder object. A caller either
 * fills the planes from PictureToFill and calls EncodePicture, or lets Encode copy its planes in
 * through the same two calls. EncodePicture sends the picture with the next frame index and
 * TakePacket fetches the result at once, while the stream time goes around the codec.
 */
#include "media/filters/dmo_wrapper/wmv2_encoder.h"

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <utility>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
}

namespace ombrix::media {
namespace {

void ReportCodecError(const char* what, int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  std::fprintf(stderr, "ombrix wmv2 encoder: %s: %s (%d)\n", what, text, error);
}

// libavcodec's warnings (dct clipping on noisy pictures, rate-control notes) would come once a
// frame on standard error, among the application's debug output; only its errors are kept.
void QuietLibavWarnings() {
  // The libavutil log level belongs to the whole process, so it is set only at the first Open; a
  // level the application sets later is not overwritten.
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

// Running out of memory is passed on without a message; other errors are reported on standard
// error and become E_FAIL.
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
  // One tick is the length of one frame, so a pts counts frames: with 1/25, pts 50 lies at two
  // seconds. The frame rate is the inverse.
  context->time_base = AVRational{parameters.timeBaseNum, parameters.timeBaseDen};
  context->framerate = AVRational{parameters.timeBaseDen, parameters.timeBaseNum};
  context->bit_rate = parameters.bitRate;
  context->gop_size = parameters.keyFrameInterval;
  // A B-frame has to wait for a later picture, which would delay its packet; TakePacket relies on
  // each picture giving its packet at once.
  context->max_b_frames = 0;
  context->thread_count = 1;  // the codec has no threading; say so rather than let it guess
  return context;
}

bool GiveNewBuffer(AVFrame* frame, int width, int height) {
  // Lets go of the old buffer, which lives on while the codec still refers to it. This also resets
  // the frame's fields, so format and size must be set again before av_frame_get_buffer can work
  // out the planes.
  av_frame_unref(frame);
  frame->format = AV_PIX_FMT_YUV420P;
  frame->width = width;
  frame->height = height;
  return av_frame_get_buffer(frame, 0) >= 0;
}

FramePtr NewPicture(const Wmv2Parameters& parameters) {
  FramePtr frame(av_frame_alloc());
  if (!frame || !GiveNewBuffer(frame.get(), parameters.width, parameters.height)) return nullptr;
  return frame;
}

}  // namespace

HRESULT Wmv2Encoder::Open(const Wmv2Format& format, std::unique_ptr<Wmv2Encoder>* out) {
  if (!out) return E_POINTER;
  const std::optional<Wmv2Parameters> parameters = Wmv2ParametersFor(format);
  if (!parameters) return E_INVALIDARG;
  QuietLibavWarnings();
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_WMV2);
  if (!codec) return CodecResult("no WMV2 encoder in libavcodec", AVERROR_ENCODER_NOT_FOUND);

  CodecContextPtr context = NewContext(*codec, *parameters);
  if (!context) return E_OUTOFMEMORY;
  if (const int opened = avcodec_open2(context.get(), codec, nullptr); opened < 0) {
    return CodecResult("opening the codec", opened);
  }
  FramePtr pictures[kPictures] = {NewPicture(*parameters), NewPicture(*parameters)};
  PacketPtr packet(av_packet_alloc());
  if (!pictures[0] || !pictures[1] || !packet) return E_OUTOFMEMORY;
  out->reset(new Wmv2Encoder(*parameters, std::move(context), pictures, std::move(packet)));
  return S_OK;
}

Wmv2Encoder::Wmv2Encoder(const Wmv2Parameters& parameters, CodecContextPtr context, FramePtr pictures[kPictures],
                         PacketPtr packet)
    : parameters_(parameters), context_(std::move(context)), packet_(std::move(packet)) {
  // The parameter is really a pointer to Open's local array, so each picture is moved out of it
  // one by one.
  for (int i = 0; i < kPictures; ++i) pictures_[i] = std::move(pictures[i]);
}

Wmv2Encoder::~Wmv2Encoder() = default;

std::span<const std::uint8_t> Wmv2Encoder::extradata() const {
  return {context_->extradata, static_cast<std::size_t>(context_->extradata_size)};
}

std::optional<Picture> Wmv2Encoder::PictureToFill() {
  AVFrame* free = nullptr;
  for (const FramePtr& picture : pictures_) {
    // Writable means that nothing else refers to the buffer. A picture the codec still holds fails
    // this test, so its pixels are not overwritten while they may be needed.
    if (av_frame_is_writable(picture.get())) {
      free = picture.get();
      break;
    }
  }
  // Only if the codec ever held both: a fresh buffer, as the old contents are overwritten anyway.
  if (!free) {
    free = pictures_[0].get();
    if (!GiveNewBuffer(free, parameters_.width, parameters_.height)) return std::nullopt;
  }
  // EncodePicture takes no picture argument and uses this one. A second request before encoding
  // simply chooses afresh.
  filling_ = free;
  Picture picture;
  for (int plane = 0; plane < 3; ++plane) {
    picture.planes[plane] = free->data[plane];
    // The stride can exceed the plane's width because libavutil aligns rows, so a caller must step
    // by it from row to row.
    picture.strides[plane] = free->linesize[plane];
  }
  return picture;
}

HRESULT Wmv2Encoder::EncodePicture(REFERENCE_TIME streamTime, Wmv2Packet* out) {
  if (!out) return E_POINTER;
  if (!filling_) return E_UNEXPECTED;
  // Taken out before the send, so one filling is encoded at most once; another EncodePicture
  // without a new PictureToFill returns E_UNEXPECTED.
  AVFrame* picture = std::exchange(filling_, nullptr);
  // Counted up before the send: if frame 7 fails, the next one is 8, and the codec does not see a
  // time stamp twice.
  picture->pts = nextFrameIndex_++;
  if (const int sent = avcodec_send_frame(context_.get(), picture); sent < 0) {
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
    // The bytes are copied out because packet_ is used again for the next frame; it is released on
    // both the success and the failure path.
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
    // Halves are rounded up so that an odd size keeps its last chroma samples: a height of 481
    // gives 241 chroma rows. The width is even for an opened encoder.
    const int bytesPerRow = chroma ? (parameters_.width + 1) / 2 : parameters_.width;
    const int rows = chroma ? (parameters_.height + 1) / 2 : parameters_.height;
    av_image_copy_plane(target->planes[plane], target->strides[plane], picture.planes[plane], picture.strides[plane],
                        bytesPerRow, rows);
  }
  return EncodePicture(streamTime, out);
}

}  // namespace ombrix::media
