// MjpegFrames: Motion-JPEG frames as webcams send them: a baseline JPEG of 4:2:2 planes
// (libjpeg-turbo), and optionally without its Huffman tables (DHT segments), which many webcams
// leave out because the standard tables are meant.
// Lifetime: the encoder owns its compressor and output buffer. Threads: one at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "media/filters/camera/v4l2/fake/test_picture.h"

namespace ombrix::media::v4l2::fake {

class MjpegEncoder {
 public:
  MjpegEncoder();
  ~MjpegEncoder();
  MjpegEncoder(const MjpegEncoder&) = delete;
  MjpegEncoder& operator=(const MjpegEncoder&) = delete;

  // The JPEG of full-range planes, viewing the encoder's buffer until the next call; empty when
  // libjpeg-turbo fails or memory runs out.
  std::span<const uint8_t> Encode(const Planes422& planes, int quality);

 private:
  struct HandleDeleter {
    void operator()(void* handle) const;
  };
  struct BufferDeleter {
    void operator()(unsigned char* buffer) const;
  };

  std::unique_ptr<void, HandleDeleter> handle_;
  std::unique_ptr<unsigned char, BufferDeleter> output_;
  unsigned long capacity_ = 0;
};

// *out = the JPEG without its DHT segments (everything else, the entropy-coded data included, kept
// in order). A stream that does not parse as JPEG markers up to the start of scan is copied as it is.
void StripHuffmanTables(std::span<const uint8_t> jpeg, std::vector<uint8_t>* out);

}  // namespace ombrix::media::v4l2::fake
