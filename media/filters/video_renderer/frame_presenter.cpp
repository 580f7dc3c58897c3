#include "media/filters/video_renderer/frame_presenter.h"

#include <libyuv/scale_argb.h>

#include <algorithm>
#include <cstdint>

#include "media/filters/video_renderer/display_pixels.h"

namespace ombrix::media {
namespace {

// One frame drawn, one held by the frame store, one being made.
constexpr std::size_t kFramesKept = 3;

constexpr int kPixelBytes = 4;

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// The part of r inside a width x height frame; empty (right <= left) when none is.
RECT InsideOf(const RECT& r, int width, int height) {
  return {std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, width),
          std::min<LONG>(r.bottom, height)};
}

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::uint32_t* PixelAt(ui::Frame& frame, int x, int y) {
  return frame.pixels.data() + static_cast<std::size_t>(y) * frame.width + x;
}

// Black everywhere but `keep`, which lies inside the frame. A recycled frame may hold an earlier
// picture there, so this is done for every frame; the picture area itself is overwritten anyway.
void BlackenAround(const RECT& keep, ui::Frame& frame) {
  if (IsEmpty(keep)) {
    std::fill(frame.pixels.begin(), frame.pixels.end(), 0);
    return;
  }
  std::fill(PixelAt(frame, 0, 0), PixelAt(frame, 0, keep.top), 0);
  std::fill(PixelAt(frame, 0, keep.bottom), frame.pixels.data() + frame.pixels.size(), 0);
  if (keep.left == 0 && keep.right == frame.width) return;
  for (int y = keep.top; y < keep.bottom; ++y) {
    std::fill(PixelAt(frame, 0, y), PixelAt(frame, keep.left, y), 0);
    std::fill(PixelAt(frame, keep.right, y), PixelAt(frame, frame.width, y), 0);
  }
}

}  // namespace

std::shared_ptr<ui::Frame> FramePresenter::FreeFrame(int width, int height) {
  for (auto& frame : frames_) {
    if (frame.use_count() == 1 && frame->width == width && frame->height == height) return frame;
  }
  auto frame = std::make_shared<ui::Frame>();
  frame->width = width;
  frame->height = height;
  frame->pixels.resize(static_cast<std::size_t>(width) * height);
  auto unused = std::find_if(frames_.begin(), frames_.end(), [](const auto& f) { return f.use_count() == 1; });
  if (unused != frames_.end()) {
    *unused = frame;
  } else if (frames_.size() < kFramesKept) {
    frames_.push_back(frame);
  }
  return frame;
}

bool FramePresenter::ScaleInto(const PictureFormat& format, const ConstPicture& picture, const RECT& destination,
                               const RECT& shown, ui::Frame& frame) {
  unscaled_.resize(static_cast<std::size_t>(format.width) * format.height);
  if (!ToDisplayPixels(format, picture, unscaled_.data(), format.width * kPixelBytes)) return false;
  // libyuv takes the whole scaled picture's origin and writes only the clip; that origin lies
  // outside the frame when the destination does, so it is reckoned as an address, not a pointer.
  const auto origin = reinterpret_cast<std::intptr_t>(frame.pixels.data()) +
                      (static_cast<std::intptr_t>(destination.top) * frame.width + destination.left) * kPixelBytes;
  return libyuv::ARGBScaleClip(reinterpret_cast<const std::uint8_t*>(unscaled_.data()), format.width * kPixelBytes,
                               format.width, format.height, reinterpret_cast<std::uint8_t*>(origin),
                               frame.width * kPixelBytes, Width(destination), Height(destination),
                               shown.left - destination.left, shown.top - destination.top, Width(shown), Height(shown),
                               libyuv::kFilterBilinear) == 0;
}

ComposedFrame FramePresenter::Compose(const VideoPicture& source, const ConstPicture& picture,
                                      const PresentGeometry& geometry) {
  if (geometry.windowWidth <= 0 || geometry.windowHeight <= 0) return {};
  const PictureFormat& format = source.format;
  const RECT& d = geometry.destination;
  std::shared_ptr<ui::Frame> frame = FreeFrame(geometry.windowWidth, geometry.windowHeight);
  const RECT shown = InsideOf(d, frame->width, frame->height);
  BlackenAround(shown, *frame);
  if (IsEmpty(shown)) return {frame, false};  // the whole picture lies outside the window

  const bool ownSizeInside = Width(d) == format.width && Height(d) == format.height && SameRect(d, shown);
  const bool ok = ownSizeInside
                      ? ToDisplayPixels(format, picture, PixelAt(*frame, d.left, d.top), frame->width * kPixelBytes)
                      : ScaleInto(format, picture, d, shown, *frame);
  if (!ok) return {nullptr, true};
  return {frame, false};
}

}  // namespace ombrix::media
