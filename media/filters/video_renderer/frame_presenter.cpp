#include "media/filters/video_renderer/frame_presenter.h"

#include <algorithm>
#include <cstring>

namespace ombrix::media {
namespace {

// One frame drawn, one held by the frame store, one being made.
constexpr std::size_t kFramesKept = 3;

std::size_t RgbBytes(int width, int height) { return static_cast<std::size_t>(width) * height * 3; }

// Copies the part of a width x height RGB picture placed at `at` that falls inside frame.
void Place(const std::vector<std::uint8_t>& picture, int width, int height, const RECT& at, ui::Frame& frame) {
  const int left = std::max<int>(at.left, 0);
  const int right = std::min<int>(at.left + width, frame.width);
  const int top = std::max<int>(at.top, 0);
  const int bottom = std::min<int>(at.top + height, frame.height);
  if (left >= right || top >= bottom) return;
  for (int y = top; y < bottom; ++y) {
    const std::uint8_t* from = picture.data() + RgbBytes(width, y - at.top) + RgbBytes(left - at.left, 1);
    std::memcpy(frame.rgb.data() + RgbBytes(frame.width, y) + RgbBytes(left, 1), from, RgbBytes(right - left, 1));
  }
}

bool Inside(const RECT& r, int width, int height) {
  return r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height;
}

// Black everywhere but `keep`, which lies inside the frame. A recycled frame may hold an earlier
// picture there, so this is done for every frame; the picture area itself is overwritten anyway.
void BlackenAround(const RECT& keep, ui::Frame& frame) {
  std::uint8_t* bytes = frame.rgb.data();
  std::fill(bytes, bytes + RgbBytes(frame.width, keep.top), 0);
  std::fill(bytes + RgbBytes(frame.width, keep.bottom), bytes + RgbBytes(frame.width, frame.height), 0);
  if (keep.left == 0 && keep.right == frame.width) return;
  for (int y = keep.top; y < keep.bottom; ++y) {
    std::uint8_t* row = bytes + RgbBytes(frame.width, y);
    std::fill(row, row + RgbBytes(keep.left, 1), 0);
    std::fill(row + RgbBytes(keep.right, 1), row + RgbBytes(frame.width, 1), 0);
  }
}

// The destination's part of the frame as a picture of its own, rows a frame row apart.
Picture DestinationView(const RECT& d, ui::Frame& frame) {
  Picture view;
  view.planes[0] = frame.rgb.data() + RgbBytes(frame.width, d.top) + RgbBytes(d.left, 1);
  view.strides[0] = static_cast<int>(RgbBytes(frame.width, 1));
  return view;
}

}  // namespace

std::shared_ptr<ui::Frame> FramePresenter::FreeFrame(int width, int height) {
  for (auto& frame : frames_) {
    if (frame.use_count() == 1 && frame->width == width && frame->height == height) return frame;
  }
  auto frame = std::make_shared<ui::Frame>();
  frame->width = width;
  frame->height = height;
  frame->rgb.resize(RgbBytes(width, height));
  auto unused = std::find_if(frames_.begin(), frames_.end(), [](const auto& f) { return f.use_count() == 1; });
  if (unused != frames_.end()) {
    *unused = frame;
  } else if (frames_.size() < kFramesKept) {
    frames_.push_back(frame);
  }
  return frame;
}

FrameConverter* FramePresenter::ConverterFor(const PictureFormat& from, const PictureFormat& to) {
  if (!converter_ || converter_->Source() != from || converter_->Target() != to) {
    converter_ = FrameConverter::Create(from, to);
  }
  return converter_.get();
}

ComposedFrame FramePresenter::Compose(const VideoPicture& source, const ConstPicture& picture,
                                      const PresentGeometry& geometry) {
  if (geometry.windowWidth <= 0 || geometry.windowHeight <= 0) return {};
  const RECT& d = geometry.destination;
  const PictureFormat scaled{PixelFormat::Rgb24, d.right - d.left, d.bottom - d.top};
  FrameConverter* converter = ConverterFor(source.format, scaled);
  if (!converter) return {nullptr, true};

  std::shared_ptr<ui::Frame> frame = FreeFrame(geometry.windowWidth, geometry.windowHeight);
  if (Inside(d, frame->width, frame->height)) {
    // The usual case: scaled and converted once, straight into its place in the frame.
    BlackenAround(d, *frame);
    if (converter->Convert(picture, DestinationView(d, *frame)) != ConvertStatus::Ok) return {nullptr, true};
    return {frame, false};
  }
  // A destination reaching outside the window: made whole apart, then cut to the window.
  scaled_.resize(RgbBytes(scaled.width, scaled.height));
  if (converter->Convert(picture, *ViewOf(std::span(scaled_), *PlaneLayoutOf(scaled))) != ConvertStatus::Ok) {
    return {nullptr, true};
  }
  std::fill(frame->rgb.begin(), frame->rgb.end(), 0);
  Place(scaled_, scaled.width, scaled.height, d, *frame);
  return {frame, false};
}

}  // namespace ombrix::media
