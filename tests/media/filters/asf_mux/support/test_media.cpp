/*
 * Produces synthetic video and audio and pushes them through an AsfWriter in capture order.
 * EncodeWmv2 draws and encodes a picture sequence; its stream description goes into
 * CaptureDescription, whose stream order (video 0, PCM 1) is the one FeedRecording writes to.
 * Audio is computed from a byte offset when needed, so RecordedAudioBytes and FeedRecording agree
 * on the total without a stored track. Encoder failures throw, while writer results come back as
 * HRESULTs.
 */
#include "tests/media/filters/asf_mux/support/test_media.h"

#include <cmath>
#include <memory>
#include <stdexcept>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include "media/filters/asf_mux/writer/asf_writer.h"
#include "media/filters/asf_mux/writer/attribute.h"

namespace ombrix::media::asf::testing {
namespace {

// FFmpeg's free functions take the address of a pointer and null it, so these deleters pass their
// own by-value copy.
struct CodecContextFree {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};

// Rows are stepped by linesize, which can exceed the width because of padding, and the 4:2:0
// chroma planes are half size both ways. The casts wrap sums modulo 256; index shifts the pattern
// so that successive frames differ.
void DrawFrame(AVFrame* frame, int index) {
  for (int y = 0; y < frame->height; ++y)
    for (int x = 0; x < frame->width; ++x)
      frame->data[0][y * frame->linesize[0] + x] = static_cast<std::uint8_t>(x + y + index * 3);
  for (int y = 0; y < frame->height / 2; ++y)
    for (int x = 0; x < frame->width / 2; ++x) {
      frame->data[1][y * frame->linesize[1] + x] = static_cast<std::uint8_t>(128 + y + index);
      frame->data[2][y * frame->linesize[2] + x] = static_cast<std::uint8_t>(64 + x - index);
    }
}

void Check(int result, const char* what) {
  if (result < 0) throw std::runtime_error(what);
}

std::vector<std::uint8_t> WideValue(const char16_t* text) {
  Attribute a;
  Check(MakeAttribute(u"x", WMT_TYPE_STRING, reinterpret_cast<const BYTE*>(text), 0, &a), "attribute");
  return a.value;
}

}  // namespace

EncodedVideo EncodeWmv2(int width, int height, int fps, int frameCount, int keyInterval) {
  const AVCodec* codec = avcodec_find_encoder_by_name("wmv2");
  if (!codec) throw std::runtime_error("no wmv2 encoder");
  std::unique_ptr<AVCodecContext, CodecContextFree> context(avcodec_alloc_context3(codec));
  context->width = width;
  context->height = height;
  context->pix_fmt = AV_PIX_FMT_YUV420P;
  context->time_base = AVRational{1, fps};  // rate control reads the time base
  context->framerate = AVRational{fps, 1};
  context->bit_rate = 400'000;
  context->gop_size = keyInterval;
  Check(avcodec_open2(context.get(), codec, nullptr), "avcodec_open2");

  EncodedVideo video;
  video.stream.width = static_cast<std::uint32_t>(width);
  video.stream.height = static_cast<std::uint32_t>(height);
  video.stream.fourcc = 0x32564D57;  // 'WMV2'
  // The encoder fills extradata during avcodec_open2, so this copy has to come after it.
  video.stream.extradata.assign(context->extradata, context->extradata + context->extradata_size);
  // In 100 ns units, rounded down: 15 fps gives 666666.
  video.stream.frameInterval = 10'000'000 / fps;
  video.stream.bitRate = 400'000;

  std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
  frame->format = AV_PIX_FMT_YUV420P;
  frame->width = width;
  frame->height = height;
  Check(av_frame_get_buffer(frame.get(), 0), "av_frame_get_buffer");
  std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
  for (int i = 0; i < frameCount; ++i) {
    // The encoder may still hold a reference to the previous picture; this gives the frame a
    // buffer of its own before it is redrawn.
    Check(av_frame_make_writable(frame.get()), "av_frame_make_writable");
    DrawFrame(frame.get(), i);
    frame->pts = i;
    Check(avcodec_send_frame(context.get(), frame.get()), "avcodec_send_frame");
    while (avcodec_receive_packet(context.get(), packet.get()) == 0) {
      video.frames.push_back({{packet->data, packet->data + packet->size}, (packet->flags & AV_PKT_FLAG_KEY) != 0});
      av_packet_unref(packet.get());
    }
  }
  return video;
}

AudioStream PcmStream() {
  AudioStream audio;
  // Two one-byte channels make a 2-byte block, and 22050 blocks a second make 44100 bytes a
  // second, the rate AudioTime divides by.
  audio.format = {WAVE_FORMAT_PCM, 2, 22050, 44100, 2, 8, 0};
  return audio;
}

std::vector<std::uint8_t> PcmTone(size_t offset, size_t bytes) {
  std::vector<std::uint8_t> pcm(bytes);
  for (size_t i = 0; i < bytes; ++i) {
    // Halving the byte position gives the sample frame, so both channels get the same value.
    // Unsigned 8-bit silence is 128, and the tone swings between 68 and 188.
    const double t = static_cast<double>((offset + i) / 2) / 22050.0;
    pcm[i] = static_cast<std::uint8_t>(128 + 60 * std::sin(2 * M_PI * 440 * t));
  }
  return pcm;
}

namespace {
constexpr REFERENCE_TIME kAudioLead = 1'000'000;  // 100 ms
REFERENCE_TIME AudioTime(size_t byteOffset) { return static_cast<REFERENCE_TIME>(byteOffset) * 10'000'000 / 44100; }
REFERENCE_TIME VideoEnd(const EncodedVideo& video) {
  return static_cast<REFERENCE_TIME>(video.frames.size()) * video.stream.frameInterval;
}
}  // namespace

// Counts the whole chunks that end no later than the video. 60 frames at 15 fps end at 39999960,
// so 86 chunks of 2048 bytes fit (176128 bytes) and an 87th would overrun.
size_t RecordedAudioBytes(const EncodedVideo& video, size_t audioChunk) {
  size_t bytes = 0;
  while (AudioTime(bytes + audioChunk) <= VideoEnd(video)) bytes += audioChunk;
  return bytes;
}

HRESULT FeedRecording(AsfWriter& writer, const EncodedVideo& video, size_t audioChunk) {
  const size_t audioTotal = RecordedAudioBytes(video, audioChunk);
  size_t audio = 0;
  for (size_t i = 0; i < video.frames.size(); ++i) {
    const REFERENCE_TIME time = static_cast<REFERENCE_TIME>(i) * video.stream.frameInterval;
    // Sends the chunks that start up to 100 ms after this frame. Before frame 0 those at 0, 464399
    // and 928798 go out, and the one at 1393197 waits.
    for (; audio < audioTotal && AudioTime(audio) <= time + kAudioLead; audio += audioChunk)
      if (HRESULT hr = writer.Write(1, AudioTime(audio), true, PcmTone(audio, audioChunk)); hr != S_OK) return hr;
    if (HRESULT hr = writer.Write(0, time, video.frames[i].keyFrame, video.frames[i].data); hr != S_OK) return hr;
  }
  return S_OK;
}

FileDescription CaptureDescription(const VideoStream& video) {
  FileDescription file;
  file.streams = {video, PcmStream()};
  file.codecs = {{WMT_CODECINFO_VIDEO, u"WMV2 Video", u"Professional", {'W', 'M', 'V', '2'}},
                 {WMT_CODECINFO_AUDIO, u"PCM", u"22.050 kHz, 8 Bit, Stereo", {0x01, 0x00}}};
  file.attributes = {
      {u"title", WMT_TYPE_STRING, WideValue(u"Title of the ASF File")},
      {u"author", WMT_TYPE_STRING, WideValue(u"Author of the ASF File")},
      {u"copyright", WMT_TYPE_STRING, WideValue(u"Copyright of the ASF File")},
      {u"description", WMT_TYPE_STRING, WideValue(u"Description of the ASF File")},
      {u"rating", WMT_TYPE_STRING, WideValue(u"Rating of the ASF File")},
      {u"WMFSDKVersion", WMT_TYPE_STRING, WideValue(u"8.00.00.4486")},
      {u"WMFSDKNeeded", WMT_TYPE_STRING, WideValue(u"0.0.0.0000")},
  };
  return file;
}

}  // namespace ombrix::media::asf::testing
