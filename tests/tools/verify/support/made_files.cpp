/*
 * Turns a plan of frames into the bytes of a recording or a still, without touching the disk.
 * Numbered, Unstriped and Join build and edit the plan; MakeRecording then draws, encodes and
 * writes its frames in list order, each at its planned file time, while the stripe shows the
 * planned stamp. Because the two are separate, a plan can make them disagree. A step that fails
 * throws, so a test does not go on with half-made input.
 */
#include "tests/tools/verify/support/made_files.h"

#include <cstring>
#include <memory>
#include <stdexcept>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include "media/filters/asf_mux/writer/asf_writer.h"
#include "media/filters/asf_mux/writer/stream_format.h"
#include "media/filters/dmo_wrapper/wmv2_encoder.h"
#include "tests/media/filters/asf_mux/support/test_media.h"
#include "tests/media/filters/asf_mux/support/test_outputs.h"

namespace ombrix::tools::verify::testing {
namespace {

namespace asf = media::asf;
namespace camera = media::camera;

constexpr size_t kAudioBytesPerFrame = 1470;  // 44100 bytes/s over one frame interval

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(what);
}

// A grey ramp that moves with the frame, and the stripe over its bottom band.
void DrawLuma(std::uint8_t* luma, int stride, const PlannedFrame& frame, int index) {
  // The ramp stays within 40 to 199, so the cast loses nothing: x 100, y 50, index 20 gives 40 +
  // 170 % 160 = 50.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) luma[y * stride + x] = static_cast<std::uint8_t>(40 + (x + y + index) % 160);
  // Drawn after the ramp, which would otherwise paint over the stripe.
  if (frame.stamp) camera::WriteFrameStripe({luma, kWidth, kHeight, stride, camera::StripePixels::Luma8}, *frame.stamp);
}

}  // namespace

std::vector<PlannedFrame> Numbered(std::uint32_t first, std::uint32_t count) {
  std::vector<PlannedFrame> frames;
  for (std::uint32_t i = first; i < first + count; ++i) {
    const REFERENCE_TIME time = REFERENCE_TIME{i} * kInterval;
    frames.push_back({camera::FrameStamp{i, time}, time});
  }
  return frames;
}

std::vector<PlannedFrame> Unstriped(std::vector<PlannedFrame> frames) {
  for (PlannedFrame& frame : frames) frame.stamp.reset();
  return frames;
}

std::vector<PlannedFrame> Join(std::vector<PlannedFrame> a, const std::vector<PlannedFrame>& b) {
  // The slot after the last frame of a, or 0 when a is empty. Joining frames 75 to 104 onto 0 to
  // 29 gives frame 75 the file time of slot 30, while its stamp still says 75. An empty b never
  // reaches b.front(), as the loop body does not run.
  const REFERENCE_TIME next = a.empty() ? 0 : a.back().fileTime + kInterval;
  for (PlannedFrame frame : b) {
    frame.fileTime = frame.fileTime - b.front().fileTime + next;
    a.push_back(frame);
  }
  return a;
}

std::vector<std::uint8_t> MakeRecording(const std::vector<PlannedFrame>& frames, Audio audio, Ending ending) {
  std::unique_ptr<media::Wmv2Encoder> encoder;
  Check(media::Wmv2Encoder::Open({kWidth, kHeight, kInterval}, &encoder) == S_OK, "wmv2 encoder");
  asf::VideoStream video;
  video.width = kWidth;
  video.height = kHeight;
  video.fourcc = asf::kWmv2FourCC;
  // The stream header needs the encoder's set-up bytes, so the encoder is opened before the file
  // is described.
  const auto extradata = encoder->extradata();
  video.extradata.assign(extradata.begin(), extradata.end());
  video.frameInterval = kInterval;
  video.bitRate = 400'000;
  asf::FileDescription file;
  file.streams = {video};
  if (audio == Audio::Pcm) file.streams = {video, asf::testing::PcmStream()};

  // Held here as well as by the output the writer takes over, so the bytes can be read once the
  // writing is done.
  auto record = std::make_shared<asf::testing::OutputRecord>();
  std::unique_ptr<asf::AsfWriter> writer;
  Check(asf::AsfWriter::Start(file, std::make_unique<asf::testing::MemoryOutput>(record), &writer) == S_OK, "start");
  media::Wmv2Packet packet;
  size_t audioOffset = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    std::optional<media::Picture> picture = encoder->PictureToFill();
    Check(picture.has_value(), "picture");
    DrawLuma(picture->planes[0], picture->strides[0], frames[i], static_cast<int>(i));
    // Both chroma planes are half the size each way and filled with 128, which is neutral grey.
    // Rows are filled one by one because the stride may exceed the width.
    for (int plane = 1; plane < 3; ++plane)
      for (int y = 0; y < kHeight / 2; ++y)
        std::memset(picture->planes[plane] + y * picture->strides[plane], 128, kWidth / 2);
    Check(encoder->EncodePicture(frames[i].fileTime, &packet) == S_OK, "encode");
    Check(writer->Write(0, frames[i].fileTime, packet.keyFrame, packet.bytes) == S_OK, "write video");
    if (audio == Audio::Pcm) {
      Check(writer->Write(1, frames[i].fileTime, true, asf::testing::PcmTone(audioOffset, kAudioBytesPerFrame)) == S_OK,
            "write audio");
      // Moves the tone on by one block, so frame 2 asks for it from byte 2940.
      audioOffset += kAudioBytesPerFrame;
    }
  }
  if (ending == Ending::Finalised) {
    Check(writer->Finalise() == S_OK, "finalise");
  } else {
    for (size_t stream = 0; stream < file.streams.size(); ++stream) writer->EndStream(stream);
  }
  // The result is copied before the writer is destroyed, so nothing its destructor does can change
  // the returned bytes.
  return record->bytes;
}

std::vector<std::uint8_t> MakeStill(std::optional<camera::FrameStamp> stamp) {
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
  Check(codec != nullptr, "mjpeg encoder");
  AVCodecContext* context = avcodec_alloc_context3(codec);
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  context->width = kWidth;
  context->height = kHeight;
  context->pix_fmt = AV_PIX_FMT_YUVJ420P;
  context->time_base = {1, 30};
  std::vector<std::uint8_t> jpeg;
  // Each step runs only if the one before it worked. A failure leaves jpeg empty, falls through to
  // the three frees and throws after them, so nothing leaks.
  if (avcodec_open2(context, codec, nullptr) == 0) {
    frame->format = context->pix_fmt;
    frame->width = kWidth;
    frame->height = kHeight;
    if (av_frame_get_buffer(frame, 0) == 0) {
      DrawLuma(frame->data[0], frame->linesize[0], {stamp, 0}, 0);
      for (int plane = 1; plane < 3; ++plane)
        for (int y = 0; y < kHeight / 2; ++y)
          std::memset(frame->data[plane] + y * frame->linesize[plane], 128, kWidth / 2);
      if (avcodec_send_frame(context, frame) == 0 && avcodec_receive_packet(context, packet) == 0)
        jpeg.assign(packet->data, packet->data + packet->size);
    }
  }
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&context);
  Check(!jpeg.empty(), "jpeg");
  return jpeg;
}

}  // namespace ombrix::tools::verify::testing
