/*
 * Opens a libavcodec WMV2 decoder, feeds it one packet at a time and adds up squared error and
 * sample counts per plane, from which Psnr is worked out. When the decoder cannot be opened the
 * context stays empty and DecodeAndCompare returns false. Packets must come in stream order, since
 * predicted frames build on earlier ones.
 */
#include "wmv2_decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace ombrix::media::testing {

Wmv2TestDecoder::Wmv2TestDecoder(int width, int height, std::span<const std::uint8_t> extradata)
    : width_(width), height_(height), frame_(av_frame_alloc()), packet_(av_packet_alloc()) {
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_WMV2);
  if (!codec) {
    ADD_FAILURE() << "libavcodec has no WMV2 decoder";
    return;
  }
  context_.reset(avcodec_alloc_context3(codec));
  context_->width = width;
  context_->height = height;
  // The context frees this buffer itself, so it must come from the av_malloc family; the zeroed
  // padding is there because libavcodec's bitstream readers may read past the end.
  context_->extradata = static_cast<std::uint8_t*>(av_mallocz(extradata.size() + AV_INPUT_BUFFER_PADDING_SIZE));
  std::memcpy(context_->extradata, extradata.data(), extradata.size());
  context_->extradata_size = static_cast<int>(extradata.size());
  if (avcodec_open2(context_.get(), codec, nullptr) < 0) {
    ADD_FAILURE() << "the WMV2 decoder did not open";
    context_.reset();
  }
}

bool Wmv2TestDecoder::DecodeAndCompare(std::span<const std::uint8_t> packet, const ConstPicture& source) {
  if (!context_) return false;
  if (av_new_packet(packet_.get(), static_cast<int>(packet.size())) < 0) return false;
  std::memcpy(packet_->data, packet.data(), packet.size());
  const int sent = avcodec_send_packet(context_.get(), packet_.get());
  // Released before the result is looked at, so a failed send does not keep the packet's data.
  av_packet_unref(packet_.get());
  if (sent < 0 || avcodec_receive_frame(context_.get(), frame_.get()) < 0) return false;
  Compare(source);
  av_frame_unref(frame_.get());
  ++decodedFrames_;
  return true;
}

void Wmv2TestDecoder::Compare(const ConstPicture& source) {
  for (int plane = 0; plane < 3; ++plane) {
    const int columns = plane == 0 ? width_ : (width_ + 1) / 2;
    const int rows = plane == 0 ? height_ : (height_ + 1) / 2;
    for (int y = 0; y < rows; ++y) {
      const std::uint8_t* decoded = frame_->data[plane] + y * frame_->linesize[plane];
      const std::uint8_t* original = source.planes[plane] + y * source.strides[plane];
      for (int x = 0; x < columns; ++x) {
        const int difference = int{decoded[x]} - int{original[x]};
        squaredError_[plane] += difference * difference;
      }
    }
    samples_[plane] += double{1} * columns * rows;
  }
}

double Wmv2TestDecoder::Psnr(int plane) const {
  if (samples_[plane] == 0) return 0;
  const double meanSquaredError = squaredError_[plane] / samples_[plane];
  // Identical planes would divide by zero below, so they report 99 dB.
  if (meanSquaredError == 0) return 99;
  return 10 * std::log10(255.0 * 255.0 / meanSquaredError);
}

}  // namespace ombrix::media::testing
