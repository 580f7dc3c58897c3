#include "media/filters/camera/v4l2/fake/frame_renderer.h"

#include <linux/videodev2.h>

namespace ombrix::media::v4l2::fake {
namespace {

// Webcams' usual MJPG quality; the frames are small and decode cleanly.
constexpr int kMjpegQuality = 80;
// The JPEGs kept of one format: every place of the block at the usual sizes, where the block's
// step leaves only a few dozen; a size whose step visits hundreds of places encodes the rest anew.
constexpr size_t kMostJpegBytes = 16u << 20;

bool SameFormat(const FrameRequest& a, const FrameRequest& b) {
  return a.fourcc == b.fourcc && a.width == b.width && a.height == b.height &&
         a.withoutHuffmanTables == b.withoutHuffmanTables;
}

}  // namespace

RenderedFrame FrameRenderer::Render(const FrameRequest& request) {
  if (request.fourcc == V4L2_PIX_FMT_MJPEG) return {nullptr, RenderMjpeg(request)};
  if (!raw_ || raw_->Fourcc() != request.fourcc || raw_->Width() != request.width || raw_->Height() != request.height)
    raw_.emplace(request.fourcc, request.width, request.height);
  return {&*raw_, {}};
}

std::span<const uint8_t> FrameRenderer::RenderMjpeg(const FrameRequest& request) {
  if (!SameFormat(request, jpegsFor_)) {
    jpegs_.clear();
    jpegBytes_ = 0;
    jpegsFor_ = request;
  }
  const uint32_t place = MovingBlockLeft(request.width, request.frame);
  if (auto kept = jpegs_.find(place); kept != jpegs_.end()) return kept->second;
  const std::span<const uint8_t> jpeg = EncodeMjpeg(request);
  if (jpeg.empty() || jpegBytes_ + jpeg.size() > kMostJpegBytes) return jpeg;
  jpegBytes_ += jpeg.size();
  return jpegs_.emplace(place, std::vector<uint8_t>(jpeg.begin(), jpeg.end())).first->second;
}

std::span<const uint8_t> FrameRenderer::EncodeMjpeg(const FrameRequest& request) {
  DrawTestPicture(request.width, request.height, request.frame, LevelRange::Full, &planes_);
  const std::span<const uint8_t> jpeg = encoder_.Encode(planes_, kMjpegQuality);
  if (jpeg.empty() || !request.withoutHuffmanTables) return jpeg;
  StripHuffmanTables(jpeg, &stripped_);
  return stripped_;
}

}  // namespace ombrix::media::v4l2::fake
